// record_names.h - the words our tools print for an element's kind and a
// mouse rectangle's role, so the panel host, gauinfo and the declaration
// reader name a record alike. Nothing of a module uses them.
#pragma once

#include <cstdint>

#include "gauge_records.h"

// "static image", "needle" or "icon"; null for a kind no gauge of ours declares.
constexpr const char* element_kind_name(std::uint32_t kind) {
    switch (kind) {
    case ELEMENT_STATIC_IMAGE:
        return "static image";
    case ELEMENT_NEEDLE:
        return "needle";
    case ELEMENT_ICON:
        return "icon";
    default:
        return nullptr;
    }
}

// "parent", "child", "end of parent" or "end of list"; null for any other role.
constexpr const char* mouse_rect_role_name(std::uint32_t role) {
    switch (role) {
    case RECT_PARENT:
        return "parent";
    case RECT_CHILD:
        return "child";
    case RECT_END_OF_PARENT:
        return "end of parent";
    case RECT_END_OF_LIST:
        return "end of list";
    default:
        return nullptr;
    }
}

// live_session_pictures.cpp - what the live window writes into its pictures
// folder: Save frame's PNGs and Record GIF's recordings, each under the
// first free name, and the line that says where they go.

#include "live_session.h"

#include "engine/base/counted.h"
#include "engine/pictures/gif_file.h"
#include "engine/pictures/png_io.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

// Where a picture goes: the first free <stem>-NNN<extension> of the
// pictures folder, made when missing; throws FileError saying why not.
namespace {

std::string picture_name(const std::string& folder, const std::string& stem,
                         const std::string& extension) {
    if (folder.empty()) {
        throw FileError("no Pictures folder to write into: give one with --pictures <folder>");
    }
    make_folders(folder);
    const auto name = next_free_name(folder, stem, extension);
    if (!name) {
        throw FileError(formatted("%s-001%s to %s-%03d%s are all taken in ", stem.c_str(),
                                  extension.c_str(), stem.c_str(), MOST_NUMBERED_FILES,
                                  extension.c_str()) +
                        folder);
    }
    return *name;
}

} // namespace

void LiveSession::save_frame() {
    const Picture* frame = view_->frame();
    try {
        if (!view_->loaded() || frame == nullptr) {
            throw FileError("nothing is loaded");
        }
        const std::string name = picture_name(pictures_, "frame", ".png");
        write_png(*frame, name, zoom_);
        log_.say("saved %s", name.c_str());
        notify("saved " + name, false);
    } catch (const std::exception& error) {
        log_.say("frame not saved: %s", user_message(error).c_str());
        notify("frame not saved: " + user_message(error), true);
    }
}

bool LiveSession::toggle_recording() {
    if (recording_) {
        finish_recording();
    } else if (!view_->loaded()) {
        log_.say("not recording: nothing is loaded");
        notify("not recording: nothing is loaded", true);
    } else {
        // A folder the GIF cannot go into refuses the recording now, not
        // when it stops; the name itself is taken when it is written.
        try {
            picture_name(pictures_, "recording", ".gif");
        } catch (const std::exception& error) {
            log_.say("not recording: %s", user_message(error).c_str());
            notify("not recording: " + user_message(error), true);
            return false;
        }
        recording_.emplace();
        log_.say("recording GIF");
        after_change();
    }
    return recording_.has_value();
}

void LiveSession::finish_recording() {
    if (!recording_) {
        return;
    }
    const GifRecording recorded = std::move(*recording_);
    recording_.reset();
    const int frames = recorded.frames();
    try {
        if (frames == 0) {
            throw AnimationError("no pass was drawn while it recorded");
        }
        const std::string name = picture_name(pictures_, "recording", ".gif");
        const Animation& animation = recorded.animation();
        write_gif(name, animation.width(), animation.height(), animation.gif_frames());
        const std::string kept = counted(frames, "frame", "frames");
        log_.say("recorded %s (%s)", name.c_str(), kept.c_str());
        notify("recorded " + kept +
                   (recorded.full() ? " (stopped: " + *recorded.full() + ")" : "") + ": " + name,
               recorded.full().has_value());
    } catch (const std::exception& error) {
        log_.say("GIF not written: %s", user_message(error).c_str());
        notify("GIF not written: " + user_message(error), true);
    }
}

std::string LiveSession::pictures_line() const {
    return pictures_.empty() ? "pictures: none (no Pictures folder; give one with --pictures)"
                             : "pictures: Save frame and Record GIF write into " + pictures_;
}

} // namespace gaugeview

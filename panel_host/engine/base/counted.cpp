// counted.cpp - a count with its noun.

#include "counted.h"

namespace gaugeview {

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace gaugeview

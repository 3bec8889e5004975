// counted.h - a count with its noun, singular for one: "1 pass", "2 passes".

#pragma once

#include <string>

namespace gaugeview {

// "<n> <one>" when n is 1, else "<n> <many>".
std::string counted(long n, const char* one, const char* many);

} // namespace gaugeview

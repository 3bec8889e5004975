// panel_pace.h - the pace of the panel system gaugeview stands in for: the
// update passes it runs a second. The live window runs at it, an animation
// shows its passes at it and the options give it as the default rate.
#pragma once

namespace gaugeview {

inline constexpr int PANEL_PASSES_PER_SECOND = 18;

} // namespace gaugeview

// vexlo_rig.h - the radar altimeter under the counting panel, with a model of
// what the user and the simulator have done to it, so each step (an update
// pass, a click, a kill and reinstall) can be checked against every invariant
// the gauge promises: decision height on its 51 values and moving one value
// per click, heights whole and at most 762 m, one key event per arming and
// none while disarmed, lamps and armed state agreeing, and no byte of the
// records changed but the ones allowed.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "counting_panel.h"
#include "frame/panel_codes.h"
#include "hostile_values.h"
#include "vexlo_guard.h"

namespace hardening {

// The 51 settings, built from the steps (10 to 100, 20 to 500, 100 to 2500).
inline const std::array<std::int32_t, 51>& decision_heights() {
    static const std::array<std::int32_t, 51> values = [] {
        std::array<std::int32_t, 51> v{};
        std::size_t n = 0;
        for (std::int32_t ft = 0; ft <= 100; ft += 10)
            v[n++] = ft;
        for (std::int32_t ft = 120; ft <= 500; ft += 20)
            v[n++] = ft;
        for (std::int32_t ft = 600; ft <= 2500; ft += 100)
            v[n++] = ft;
        return v;
    }();
    return values;
}

inline int decision_height_index(std::int32_t ft) {
    const auto& v = decision_heights();
    const auto* at = std::find(v.begin(), v.end(), ft);
    return at == v.end() ? -1 : static_cast<int>(at - v.begin());
}

class VexloRig {
  public:
    // Simulator values the next update pass delivers.
    double altitude = 0.0;
    double ground_raw = 0.0;

    VexloRig() {
        vexlo_load_state().restore();
        panel_ = std::make_unique<CountingPanel>();
        panel_->sim_value = [this](std::uint32_t token) {
            return token == ALTITUDE_TOKEN           ? altitude
                   : token == GROUND_ELEVATION_TOKEN ? ground_raw
                                                     : 0.0;
        };
        CountingPanel::gauge().install_fn(0);
    }
    ~VexloRig() {
        panel_.reset();
        vexlo_load_state().restore();
    }

    CountingPanel& panel() { return *panel_; }
    bool armed() const { return armed_; }

    // One pass: the gauge's update routine, inside which the panel delivers
    // both heights and asks the three callbacks in child order.
    std::string update() {
        const bool fire = armed_ && due(height_m_, vexlo::decision_height_ft);
        const std::size_t events_before = panel_->key_events.size();
        CountingPanel::gauge().update_fn();

        const std::int64_t difference = clamp_int32(total_truncation(altitude) - ground_m_);
        height_m_ = static_cast<std::int32_t>(std::min<std::int64_t>(difference, 762));
        ground_m_ = total_truncation(ground_raw / 256.0);

        const std::size_t sent = panel_->key_events.size() - events_before;
        if (sent != (fire ? 1u : 0u)) {
            return failure("update sent ", sent, " key events, expected ", fire, " (armed ", armed_,
                           ", stored height ", height_m_, " m, decision height ",
                           vexlo::decision_height_ft, " ft)");
        }
        if (fire) {
            const KeyEvent e = panel_->key_events.back();
            if (e.event != vexlo::ALERT_KEY_EVENT || e.value != 0) {
                return failure("key event ", e.event, "/", e.value);
            }
            armed_ = false;
            armed_shown_ = false;
            alert_shown_ = true;
        }
        const double shown = panel_->child_values[0];
        if (!whole_and_finite(shown) || shown > 762.0 || shown != height_m_ ||
            vexlo::altitude_needle.source.value != shown || vexlo::radar_altitude_m != height_m_) {
            return failure("height ", shown, " (source ", vexlo::altitude_needle.source.value,
                           ", stored ", vexlo::radar_altitude_m, "), expected ", height_m_);
        }
        if (std::memcmp(&vexlo::ground_needle.source.value, &panel_->delivered[1],
                        sizeof(double)) != 0) {
            return failure("the ground callback rewrote its source");
        }
        const double ground_shown = panel_->child_values[1];
        if (!whole_and_finite(ground_shown) || ground_shown != ground_m_ ||
            vexlo::ground_elevation_m != ground_m_) {
            return failure("ground elevation ", ground_shown, ", expected ", ground_m_);
        }
        if (panel_->child_values[2] != vexlo::decision_height_ft ||
            vexlo::dh_marker.source.value != vexlo::decision_height_ft) {
            return failure("marker shows ", panel_->child_values[2]);
        }
        return check_state();
    }

    // A mouse action at (x, y), dispatched by the panel to the first child
    // rectangle holding the point; one that reaches none changes nothing.
    std::string click(std::int32_t x, std::int32_t y, std::uint32_t action = MOUSE_LEFT_PRESS) {
        const int before = decision_height_index(vexlo::decision_height_ft);
        const int index = panel_->click(x, y, action);
        int expected = before;
        if (index >= 0) {
            const ClickFn fn = vexlo::mouse_rects[index].click_fn;
            if (fn == vexlo::dh_up_fn) {
                expected = std::min(before + 1, 50);
            } else if (fn == vexlo::dh_down_fn) {
                expected = std::max(before - 1, 0);
            } else if (fn == vexlo::dh_arm_fn) {
                armed_ = true;
                armed_shown_ = true;
            } else if (fn == vexlo::dh_disarm_fn) {
                armed_ = false;
                armed_shown_ = false;
                alert_shown_ = false;
            }
        }
        const int after = decision_height_index(vexlo::decision_height_ft);
        if (after != expected) {
            return failure("click on rectangle ", index, " moved the decision height from ",
                           decision_heights()[before], " to ", vexlo::decision_height_ft);
        }
        return check_state();
    }

    // The panel takes the gauge down and puts it up again; the gauge's state
    // must survive and its mouse list come back with the new image record.
    std::string kill_and_install(std::uint32_t arg) {
        CountingPanel::gauge().kill_fn();
        if (panel_->mouse_registered) {
            return failure("mouse list still registered after kill");
        }
        if (panel_->click(40, 220, MOUSE_LEFT_PRESS) != -1) {
            return failure("a click reached a killed gauge");
        }
        CountingPanel::gauge().install_fn(arg);
        auto* expected_extent = reinterpret_cast<std::uint8_t*>(panel_->image_record) + 4;
        if (!panel_->mouse_registered || panel_->mouse_extent != expected_extent) {
            return failure("mouse list not registered with the image record after install");
        }
        return check_state();
    }

    // The routines that only forward: nothing of the gauge may change.
    std::string forward_only(int which, std::uint32_t arg) {
        GaugeHeader& g = CountingPanel::gauge();
        switch (which % 4) {
        case 0:
            g.query_fn();
            break;
        case 1:
            g.initialize_fn();
            break;
        case 2:
            g.generate_fn(arg);
            break;
        default:
            g.draw_fn();
            break;
        }
        return check_state();
    }

    std::string check_state() {
        if (decision_height_index(vexlo::decision_height_ft) < 0) {
            return failure("decision height ", vexlo::decision_height_ft,
                           " is none of the 51 settings");
        }
        if (vexlo::dh_armed != (armed_ ? 1 : 0)) {
            return failure("dh_armed ", vexlo::dh_armed, ", expected ", armed_);
        }
        const std::uint32_t armed_flags = 6 | (armed_shown_ ? 0 : NOT_DRAWN);
        const std::uint32_t alert_flags = 6 | (alert_shown_ ? 0 : NOT_DRAWN);
        if (vexlo::armed_lamp.header.image_flags != armed_flags ||
            vexlo::alert_lamp.header.image_flags != alert_flags) {
            return failure("lamp flags ", hex(vexlo::armed_lamp.header.image_flags), "/",
                           hex(vexlo::alert_lamp.header.image_flags), ", expected ",
                           hex(armed_flags), "/", hex(alert_flags));
        }
        if (vexlo::radar_altitude_m > 762) {
            return failure("stored height ", vexlo::radar_altitude_m);
        }
        std::string moved = vexlo_load_state().first_violation();
        if (!moved.empty()) {
            return failure("record byte changed: ", moved);
        }
        return "";
    }

    // The alert's rule: at or below the setting, in feet, except from a
    // reading at the 762 m limit.
    static bool due(std::int32_t height_m, std::int32_t decision_height_ft) {
        return height_m < 762 && height_m * 3.28083989501312 <= decision_height_ft;
    }

  private:
    static std::string hex(std::uint32_t word) {
        std::ostringstream out;
        out << "0x" << std::hex << word;
        return out.str();
    }
    template <typename... Parts> static std::string failure(const Parts&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }

    std::unique_ptr<CountingPanel> panel_;
    bool armed_ = false;
    bool armed_shown_ = true;
    bool alert_shown_ = true;
    std::int32_t height_m_ = 0;
    std::int64_t ground_m_ = 0;
};

} // namespace hardening

// service_table.cpp - the table of panel services gaugeview hands a gauge
// library: each entry finds the host whose gauge routine is running and
// passes the call on, turning a failure inside it into that host's fault.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/base/exit_status.h"
#include "engine/host/panel_host.h"
#include "engine/host/service_filler.h"

namespace gaugeview {

struct PanelHost::ServiceTable {
    // Finds the host whose gauge routine is running; a service called at
    // any other time has no panel to serve it.
    static PanelHost& host() {
        if (current_ == nullptr) {
            // A thread the library started, most likely: the gauge's fault.
            stop_run(EXIT_BAD_INPUT,
                     "a panel service was called while no gauge routine was running");
        }
        return *current_;
    }

    template <typename Body> static void serve(Body body) {
        PanelHost& h = host();
        try {
            if (h.fault_.empty()) {
                body(h);
            }
        } catch (const std::bad_alloc&) {
            h.fault("the panel ran out of memory");
        } catch (const Error& e) {
            h.fault(e.what());
        } catch (const std::exception&) {
            // The library's own text ("vector::reserve") says nothing to a
            // user; the fault names the routine and the scenario line.
            h.fault("an internal error in the panel service");
        } catch (...) {
            h.fault("unexpected failure in a panel service");
        }
    }

    static void query_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.query_elements(root); });
    }
    static void install_elements(ElementHeader* root, std::uint32_t arg) {
        serve([&](PanelHost& h) { h.install_elements(root, arg); });
    }
    static void initialize_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.initialize_elements(root); });
    }
    static void update_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.update_elements(root); });
    }
    static void generate_elements(ElementHeader* root, std::uint32_t arg) {
        serve([&](PanelHost& h) { h.generate_elements(root, arg); });
    }
    static void draw_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.draw_elements(root); });
    }
    static void kill_elements(ElementHeader* root) {
        serve([&](PanelHost& h) { h.kill_elements(root); });
    }
    static void install_mouse_rects(MouseRect* rects, GaugeHeader* gauge, void* extent) {
        serve([&](PanelHost& h) { h.install_mouse_rects(rects, gauge, extent); });
    }
    static void register_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        serve([&](PanelHost& h) { h.register_mouse_rects(rects, gauge); });
    }
    static void unregister_mouse_rects(MouseRect* rects, GaugeHeader* gauge) {
        serve([&](PanelHost& h) { h.unregister_mouse_rects(rects, gauge); });
    }
    static void send_key_event(std::uint32_t event, std::uint32_t value) {
        serve([&](PanelHost& h) { h.send_key_event(event, value); });
    }
    static void bind_variable(ModuleVar* var) {
        serve([&](PanelHost& h) { h.bind_variable(var); });
    }
    static void read_variable(ModuleVar* var) {
        serve([&](PanelHost& h) { h.read_variable(var); });
    }

    // Entries no gauge of ours calls. Their argument counts are unknown, and
    // a stdcall routine that removes the wrong number of bytes breaks its
    // caller's stack, so these never return: they name the entry and stop.
    template <unsigned Offset> static void GAUGE_CALL unknown() {
        const char* file = current_ != nullptr ? current_->file_.c_str() : "the gauge library";
        char message[1200];
        std::snprintf(message, sizeof message,
                      "%.1024s: the gauge called the panel service at offset 0x%02X, which "
                      "gaugeview does not provide",
                      file, Offset);
        stop_run(EXIT_UNSUPPORTED_SERVICE, message);
    }

    template <std::size_t... I>
    static void fill_unknown(PanelServices& table, std::index_sequence<I...>) {
        void (*stubs[])() = {reinterpret_cast<void (*)()>(&unknown<unsigned(I * 4)>)...};
        static_assert(sizeof stubs == sizeof(PanelServices));
        std::memcpy(&table, stubs, sizeof stubs);
    }

    static std::unique_ptr<PanelServices> make() {
        auto table = std::make_unique<PanelServices>();
        fill_unknown(*table, std::make_index_sequence<sizeof(PanelServices) / 4>{});
        fill_services<ServiceTable>(*table);
        return table;
    }
};

std::unique_ptr<PanelServices> PanelHost::make_services() {
    return ServiceTable::make();
}

} // namespace gaugeview

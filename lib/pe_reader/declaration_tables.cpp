// declaration_tables.cpp - the tables an element names: a needle's value
// callback and scale table, and an element's failure list.

#include "declaration_internal.h"

#include <cmath>

namespace pe::detail {

// Called by element() once e.needle is set; fills e.scale. A callback address of zero is allowed,
// and with zero rows the table address is not looked at.
void GaugeReader::needle(DeclaredElement& e, const std::string& what) {
    const NeedleElement& n = *e.needle;
    r_.routine(address_of(n.value_fn), what + ": its value callback", true);
    const std::uint32_t rows = n.scale_rows;
    const std::uint32_t table = address_of(n.scale_table);
    if (rows == 0)
        return;
    if (table == 0)
        r_.fail(what + ": it gives " + std::to_string(rows) + " scale rows but no table");
    // Bounding the count before the loop keeps a damaged value from driving a long run of reads.
    if (rows > limits::SCALE_ROWS)
        r_.fail(what + ": scale_rows " + std::to_string(rows) + " is more than " +
                std::to_string(limits::SCALE_ROWS));
    for (std::uint32_t i = 0; i < rows; ++i) {
        const auto row =
            r_.record<NonlinearityPoint>(table + i * std::uint32_t(sizeof(NonlinearityPoint)),
                                         what + ": scale table row " + std::to_string(i + 1));
        // Tested before the order check, which skips the first row and would let a lone NaN
        // through.
        if (!std::isfinite(row.value))
            r_.fail(what + ": scale row " + std::to_string(i + 1) +
                    " has a value that is not a finite number");
        // Equal values fail too: 0, 10, 10 stops at row 3, which does not rise above row 2.
        if (i > 0 && !(row.value > e.scale.back().value))
            r_.fail(what + ": scale row " + std::to_string(i + 1) + " (value " +
                    std::to_string(row.value) + ") does not rise above row " + std::to_string(i) +
                    "; table values must strictly increase");
        e.scale.push_back(row);
    }
    known_.push_back(span_of<NonlinearityPoint>(table, rows));
}

// The caller has checked that the list address is not null. The entry with key 0 ends the list: it
// stays out of e.failures but counts in the span, so two failures give a span of three records.
// That end must come within the first FAILURE_ENTRIES records.
void GaugeReader::failures(DeclaredElement& e, const std::string& what) {
    const std::uint32_t list = address_of(e.header.failures);
    for (std::uint32_t i = 0;; ++i) {
        if (i >= limits::FAILURE_ENTRIES)
            r_.fail(what + ": failure list at " + hex(list) + " has no end within " +
                    std::to_string(limits::FAILURE_ENTRIES) + " entries");
        const auto f = r_.record<FailureRecord>(list + i * std::uint32_t(sizeof(FailureRecord)),
                                                what + ": failure list");
        if (f.key == 0) {
            known_.push_back(span_of<FailureRecord>(list, i + 1));
            return;
        }
        e.failures.push_back(f);
    }
}

} // namespace pe::detail

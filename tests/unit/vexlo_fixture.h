// vexlo_fixture.h - the radar altimeter's records for the shared fixture.
#pragma once

#include "module_fixture.h"
#include "tests/support/module_records.h"

struct VexloRecords {
    static std::vector<recording::RecordRange> records() { return recording::vexlo_records(); }
};

using VexloTest = recording::ModuleTest<VexloRecords>;

// module_versions.h - version numbers of the three gauge libraries and of the release
// package that carries them. The resource scripts take their version resources from here,
// and the release script reads the package version from here, so a version is changed once.
//
// Plain #defines only: the resource compiler's preprocessor reads this file too.
#pragma once

#define VEXLO_VERSION_WORDS 1, 0, 0, 0
#define VEXLO_VERSION_TEXT "1.0.0.0"

#define FLAP_LIGHTS_VERSION_WORDS 1, 0, 0, 0
#define FLAP_LIGHTS_VERSION_TEXT "1.0.0.0"

#define PEDESTAL_LIGHTS_VERSION_WORDS 1, 0, 0, 1
#define PEDESTAL_LIGHTS_VERSION_TEXT "1.0.0.1"

// The package carries all three; it is named after its newest module.
#define GAUGE_RELEASE_VERSION_TEXT "1.0.0.1"

/*
 * Defines the shared switches and settings and restores both together by assigning
 * default-constructed structs.
 */
#include "kiv/settings.h"

namespace kiv {

Switches switches;
Settings settings;

void reset_settings() {
    switches = Switches{};
    settings = Settings{};
}

}  // namespace kiv

#pragma once

namespace kiv {
// Brings every table and setting of the converter back to its state at program start.
void reset_all();
}  // namespace kiv

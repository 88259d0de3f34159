// The label table: one entry per node title, !label and !alias, in source order, so that
// the pass-2 target counter names the entry of the target being written.
#include "kiv/settings.h"
#include "msg/msg.h"
#include "str/str.h"
#include "toc/toc.h"

namespace toc {

LabelTable label_table;

void reset_labels() {
    label_table = LabelTable{};
    label_table.labels.emplace_back();  // slot 0 is never a target
}

namespace {

// Appends an entry; the caller has checked the capacity.
int append_target(std::string_view name, bool is_node, bool is_alias, bool popup) {
    label_entry e;
    e.name = std::string(name);
    str::replace_all(e.name, "!/", "!");
    e.number = static_cast<int>(label_table.labels.size());
    e.is_node = is_node;
    e.is_alias = is_alias;
    e.is_popup = popup;
    e.node = node_table.node_count;
    e.in_appendix = kiv::settings.appendix_present;
    const int* counters =
        e.in_appendix ? node_table.appendix_counter : node_table.chapter_counter;
    for (int k = 1; k <= 4; ++k) e.node_number[k] = counters[k];
    label_table.labels.push_back(std::move(e));
    return label_table.labels.back().number;
}

bool table_full() { return label_count() >= kLabelSlots - 1; }

}  // namespace

int add_label(std::string_view name, bool is_node, bool popup) {
    if (table_full()) {
        msg::msg_error("too many labels used");
        return 0;
    }
    if (name.empty()) return 0;
    return append_target(name, is_node, false, popup);
}

bool add_alias(std::string_view name, bool popup) {
    if (table_full()) {
        msg::msg_error("too many aliases used");
        return false;
    }
    if (name.empty()) return false;
    append_target(name, false, true, popup);
    return true;
}

}  // namespace toc

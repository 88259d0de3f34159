// The node table: nodes of four levels with their numbers, parents and neighbours, filled in
// pass 1 and walked in step by pass 2; the label table of node titles, labels and aliases; the
// node headings and node frames of every output format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "str/rare_string.h"
#include "toc/pattern_table.h"

namespace toc {

constexpr int kNodeSlots = 32768;   // slot 0 is the root, so at most 32767 nodes
constexpr int kLabelSlots = 65536;  // slot 0 stays unused, so at most 65535 targets
// Node titles are cut to this many bytes (never inside an internal marker), in both passes
// alike, so that the stored title, the label name and the pass-2 title agree.
constexpr size_t kTitleLength = 131;
constexpr int kNoLevel = 5;  // current_level before the first node, open_node_kind when closed

// The settings a node rarely has (page looks, images, head texts, help IDs): kept in one
// block behind a pointer that stays empty in nearly every node.
struct node_rare {
    str::RareString html_dir;  // !html_dirname, at most 64 bytes
    str::RareString keywords, description, counter_command;
    // Page colours as set_page_colour numbers them; "#rrggbb" or empty.
    str::RareString colour[5];
    str::RareString backimage;
    str::RareString chapter_image;  // drive, directory and name; the image suffix comes later
    unsigned chapter_image_width = 0, chapter_image_height = 0;
    str::RareString chapter_icon;
    unsigned chapter_icon_width = 0, chapter_icon_height = 0;
    str::RareString chapter_icon_active;
    unsigned chapter_icon_active_width = 0, chapter_icon_active_height = 0;
    str::RareString chapter_icon_text;
    str::RareString help_id;  // !jumpid / !win_helpid, empty when none
    int mapping = -1;         // !mapping, -1 when none
    str::RareString raw_header, raw_footer;
};

// What pass 2 reads of a node. Every per-level array is indexed by the level 1..4 (up_node
// and child_count by 1..3); index 0 is unused. Node indices, numbers and counts stay below
// kNodeSlots and fit in 16 bits, and the flags take a bit each: an entry of 120 bytes, so
// that 32K nodes stay within 4 MB.
struct node_entry {
    using index16 = std::int16_t;  // a node index, number or count
    static_assert(kNodeSlots - 1 <= INT16_MAX, "node indices must fit in index16");
    std::string title;        // converted title, at most kTitleLength bytes before conversion
    std::string html_file;    // page name without suffix (html, hh), at most 64 bytes
    int label_number = 0;     // the node's own entry in the label table
    index16 number[5] = {};        // structural numbers, counting invisible nodes too
    index16 shown_number[5] = {};  // printed numbers, counting visible nodes only
    index16 level = 0;             // 1..4; 0 for the root
    index16 prev_node = 0;         // page for "previous"; 0 is the root
    index16 next_node = 0;         // page for "next"; 0 is none
    index16 up_node[4] = {};       // enclosing node of level 1..3
    // Direct children: [1] subnodes, [2] subsubnodes, [3] subsubsubnodes.
    index16 child_count[4] = {};
    bool in_appendix : 1 = false;
    bool invisible : 1 = false;
    bool has_children : 1 = false;
    bool ignore_subtoc : 1 = false, ignore_links : 1 = false, ignore_index : 1 = false,
         ignore_title : 1 = false, ignore_headline : 1 = false, ignore_bottomline : 1 = false;
    bool ignore_raw_header : 1 = false, ignore_raw_footer : 1 = false;

    // The node's rare settings; an empty set while it has none.
    const node_rare& rare() const { return rare_ ? *rare_ : no_rare(); }
    node_rare& edit_rare() {
        if (!rare_) rare_ = std::make_unique<node_rare>();
        return *rare_;
    }

private:
    static const node_rare& no_rare() {
        static const node_rare none;
        return none;
    }
    std::unique_ptr<node_rare> rare_;
};

struct NodeTable {
    // nodes[0] is the root; nodes[i] is the i-th node. Room for kNodeSlots entries is
    // reserved with the root: the entries never move as the table grows.
    std::vector<node_entry> nodes;
    int node_count = 0;             // index of the last entry created in pass 1
    int current_node = 0;           // pass-2 cursor: the node being written
    int last_node[5] = {};          // latest node of each level in the current pass

    // Pass-1 counters, main part and appendix; the shown ones count visible nodes only.
    int chapter_counter[5] = {}, appendix_counter[5] = {};
    int shown_chapter_counter[5] = {}, shown_appendix_counter[5] = {};
    // Pass-2 counters, read by the tables of contents.
    int pass2_counter[5] = {}, pass2_appendix_counter[5] = {};

    int current_level_pass1 = kNoLevel;  // level of the last node opened, for !begin_node
    int current_level_pass2 = kNoLevel;
    int open_node_kind = kNoLevel;  // level of the node whose text is being written
    int target_counter = 0;         // pass 2: node commands, !label and !alias met so far

    int level_count[5] = {};  // statistics: nodes created per level
    bool has_subsubsubnodes = false;
    bool main_has_nodes = false, appendix_has_nodes = false;

    // The node being written in pass 2: converted title, raw title, number string (with its
    // trailing blank, empty for invisible nodes and under !no_numbers).
    std::string current_title, current_raw_title, current_number;
    bool current_popup = false;
    bool stg_popup = false;   // an stg/amg popup node is open (lines at most 60 wide)
    bool toc_written = false; // pass 2: the table of contents has been written

    // Texinfo node names of nodes 1..node_count, each made at its first use (the titles are
    // settled in pass 1); info_name_made says which are.
    std::vector<std::string> info_names;
    std::vector<bool> info_name_made;

    // Document-wide page settings given before the first node.
    std::string backcolor, textcolor, linkcolor, alinkcolor, vlinkcolor, backimage;
    std::string raw_header, raw_footer;
};
extern NodeTable node_table;

// Empties the node and label tables and creates the root entry (start and end of a run).
void reset_nodes();

inline const node_entry& node(int index) { return node_table.nodes[static_cast<size_t>(index)]; }
inline int node_count() { return node_table.node_count; }
inline int current_node() { return node_table.current_node; }

// Node counts per level, for the log's information block.
struct NodeStatistics {
    int nodes = 0, subnodes = 0, subsubnodes = 0, subsubsubnodes = 0;
};
NodeStatistics node_statistics();

// ---- Pass 1 ----------------------------------------------------------------------------

// Creates and links an entry for a node of level 1..4; the title is the parameters of the
// word list. False when the node was dropped (table full, no title, structure gap).
bool add_node(int level, bool popup, bool invisible);
// !begin_node family: the level follows the current nesting level.
bool add_node_nested(bool popup, bool invisible);
// !end_node in pass 1.
void end_node_nesting();

// Per-node settings. Each acts on the latest node (the root before the first node) and does
// nothing when its argument is empty. Texts are the command's parameters.
void set_ignore_subtoc();  // !ignore_subtoc, !ignore_subsubtoc, !ignore_subsubsubtoc
void set_ignore_links();   // also on the node's label-table entry
void set_ignore_index();   // also on the node's label-table entry
void set_ignore_title();
void set_ignore_headline();
void set_ignore_bottomline();
void set_ignore_raw_header();
void set_ignore_raw_footer();
void set_html_name(std::string_view text);     // html only
void set_html_dirname(std::string_view text);  // html only
void add_html_keywords(std::string_view text);
void add_html_description(std::string_view text);
void set_html_counter_command(std::string_view text);
// Page colours 0 background, 1 text, 2 link, 3 visited link, 4 active link: a value beginning
// with "#" as it stands, else the HTML value of the colour named; before the first node the
// document-wide default. The background image likewise.
void set_page_colour(int which, std::string_view text);
void set_page_backimage(std::string_view text);
// A page's colour (numbered as above) and background image: the node's own, else the
// document-wide one.
const std::string& page_colour(const node_entry& e, int which);
const std::string& page_backimage(const node_entry& e);
void set_chapter_image(std::string_view text);
void set_chapter_icon(std::string_view text);
void set_chapter_icon_active(std::string_view text);
void set_chapter_icon_text(std::string_view text);
// Before the first node these set the document-wide raw header / footer.
void set_raw_header(std::string_view text);
void set_raw_footer(std::string_view text);
// !jumpid, !win_helpid: the first word; switches the C map file on.
void set_help_id(std::string_view word);
// !mapping: a decimal number >= 0; switches the C map file on. Negative: an error.
void set_mapping(std::string_view word);

// ---- Map files and reference checks ------------------------------------------------------

// The texts of one map-file language.
struct map_language {
    std::string_view comment_start, comment_end, define, assign, hex_prefix, statement_end,
        language, suffix;
};
enum class MapKind : int { c, pascal, vb, gfa };
const map_language& map_language_of(MapKind kind);
// The name of a node's map entry: its help ID, or with !use_auto_helpids its title as an
// identifier; empty when it has neither.
std::string map_entry_name(int index);
// Writes stem + suffix; false when the file cannot be created.
bool write_map_file(const std::string& stem, const map_language& lang);
// win, aqv, wh4 after pass 2: the map file of every map option that is set.
void write_map_files();
// --check after pass 1: duplicate target names and HTML file names; false when one was found.
bool check_targets();
// --check after pass 2: notes for labels and aliases nothing referred to.
bool check_unreferenced();

// ---- Labels ----------------------------------------------------------------------------

// 16 bytes (the name lies in the table's buffer of names, the node index fits in 16 bits, the
// flags take a bit each): 64K targets stay within 1 MB besides their names, touched only as
// far as the table is filled.
struct label_entry {
    // The name ("!/" already turned into "!"): where it lies in LabelTable::names, its size.
    uint32_t name_from = 0, name_size = 0;
    int number = 0;  // own index in the label table
    // Node table index of the node the target belongs to (0: the root).
    node_entry::index16 node = 0;
    bool in_appendix : 1 = false;
    bool is_node : 1 = false;
    bool is_popup : 1 = false;
    bool is_alias : 1 = false;
    bool ignore_links : 1 = false, ignore_index : 1 = false;
    bool referenced : 1 = false;

    // A view valid until the next target is added.
    std::string_view name() const;
};

struct LabelTable {
    // labels[0] is an unused placeholder. The room for all kLabelSlots entries is reserved at
    // the reset: the entries never move, and only the pages the entries fill are touched.
    std::vector<label_entry> labels;
    // The names of all entries one after another, each stored once; room for names of some
    // length is reserved at the reset in the same way. (A line holds at most a few KB, so 64K
    // names lie within 32-bit offsets.)
    std::string names;
};
extern LabelTable label_table;
void reset_labels();

inline std::string_view label_entry::name() const {
    return std::string_view(label_table.names.data() + name_from, name_size);
}

inline int label_count() {
    return label_table.labels.empty() ? 0 : static_cast<int>(label_table.labels.size()) - 1;
}
inline const label_entry& label(int number) {
    return label_table.labels[static_cast<size_t>(number)];
}

// A node title (is_node) or a !label. Returns the entry's number, 0 when nothing was added.
int add_label(std::string_view name, bool is_node, bool popup);
// An !alias; false when nothing was added.
bool add_alias(std::string_view name, bool popup);

// Generated help identifiers of a target's label number: "KIVN%05X" etc. of number + 1.
std::string node_help_id(int label_number);
std::string alias_help_id(int label_number);
std::string label_help_id(int label_number);
// Appends the generated identifier of kind 'N' (node), 'A' (alias) or 'L' (label) to `out`.
void append_help_id(std::string& out, char kind, int label_number);

// ---- Links and automatic references -----------------------------------------------------

// What an explicit link learns about a target name: the first entry with exactly that name.
struct LabelLookup {
    bool found = false;
    std::string node_title;  // title of the node the entry belongs to
    int node_index = 0;      // that node's index in the node table
    bool is_node = false;
    int number = 0;          // the entry's number in the label table
};
LabelLookup find_label(std::string_view name);
// The node's own entry in the label table.
int node_label_number(int node_index);

// The output-format text of a link to the label-table entry `entry`. `image` is a file name
// or empty; width and height its pixel size or 0.
std::string make_link(int entry, bool forced, std::string_view image = {}, unsigned width = 0,
                      unsigned height = 0);
// The same link appended to `out`.
void append_link(std::string& out, int entry, bool forced, std::string_view image = {},
                 unsigned width = 0, unsigned height = 0);
// Replaces the names of targets in the text by links to them (forced: also inside the node
// being written, ignore_links entries too, and in info).
void auto_references(std::string& text, bool forced = false, std::string_view image = {},
                     unsigned width = 0, unsigned height = 0);
// Empties the protection table of the scan (after every command).
void reset_references();

// ---- HTML page names -------------------------------------------------------------------

// The node whose page holds the text of node `index` once merging is applied (0: the main
// page).
int html_page_of(int index);
// The page's file name without suffix: the output's base name for page 0, else the name
// prefix and the node's html_file.
std::string html_page_file(int page);
// The base name of the HTML file being written now.
std::string html_current_file();
// The frames layout's target attribute for links (" target=\"...\""), empty otherwise.
std::string html_frame_target();

// ---- HTML pages, frames and the modern layout (html, hh) -------------------------------

// The built-in button images the pages name, and their pixel sizes (the standard set and the
// transparent set of !html_transparent_buttons).
enum class Button : int {
    home, up, next, previous, home_off, up_off, next_off, previous_off, german, english,
    folder_open, folder_closed, folder_space
};
std::string_view button_file(Button b);
unsigned button_width(Button b);
unsigned button_height(Button b);

// Pass 1: the page file names claimed so far and the page that owns each. The names lie one
// after another in one buffer, found through a hash of them: no string or allocation a name.
class PageNames {
public:
    // The owner of `name`: `owner` when the name is new (and now claimed by it), else the
    // owner that claimed it first.
    int claim(std::string_view name, int owner) {
        const uint64_t h = detail::PatternTable::hash(name);
        const int known = index_.find(name, h, [this](int p) { return this->name(p); });
        if (known >= 0) return owner_[static_cast<size_t>(known)];
        index_.insert(h);
        bytes_ += name;
        end_.push_back(bytes_.size());
        owner_.push_back(owner);
        return owner;
    }

private:
    std::string_view name(int p) const {
        const size_t i = static_cast<size_t>(p);
        const size_t begin = i == 0 ? 0 : end_[i - 1];
        return std::string_view(bytes_).substr(begin, end_[i] - begin);
    }

    detail::PatternTable index_;  // name -> its number
    std::string bytes_;           // the names one after another
    std::vector<size_t> end_;     // number -> where its name ends in bytes_
    std::vector<int> owner_;      // number -> the page that claimed the name
};

// Page state of pass 2: the page being written, the footer's address line, the frames and
// modern layout bookkeeping.
struct HtmlPages {
    int page_node = 0;              // node whose page is open (0: the main page)
    std::string current_file;       // base name of the file being written
    std::string address_line;       // the footer's address, built on the first page
    bool address_built = false;
    bool footers_off = false;       // no webmaster data: footers stay off
    PageNames page_names;           // pass 1: page file name -> owner
    std::vector<int> chapters;      // visible level-1 nodes, for the layouts' chapter lists
    bool chapters_known = false;
    // Names that are the same on every page of a run, found once pass 2 writes the first page.
    bool names_known = false;
    std::string main_file;     // html_main_file()
    std::string home_address;  // html_home_address()
    std::string page_folder;   // drive and directory of the main output, where pages go
    int bar_page = -1;         // page whose top navigation bar was written last, -1: none
    // The date comment of the page heads and the date and time it was built from.
    std::string date_line, date_today;
    int date_hour = -1, date_minute = -1;
    bool page_files_expected = false;  // room made for a file a node in the written files
};
extern HtmlPages html_pages;
void reset_html_pages();

// ".htm", or ".html" with --force-long.
std::string html_suffix();
// Closes the page file being written and makes the named file the output (and a file of the
// project). False, with the run made fatal, when it cannot be created.
bool html_switch_page_file(const std::string& name);
// The DOCTYPE line and the date comment that start every page.
void html_doctype_lines();
// The meta and link lines of a page head; the node's keywords and description when `e` is
// given.
void html_meta_lines(const node_entry* e);
// The main output file's name without its directory, as links name it (its own suffix, which
// --force-long does not change).
std::string html_main_file();
// The address of the page that holds the document's beginning: the main file, or the "00con"
// page of the frames layout.
std::string html_home_address();
// The page name a new node entry gets in pass 1 (without prefix and suffix).
std::string html_file_name(int index);
// Pass 1: records the page file name of the node's page. False (and nothing recorded) when
// another page already has that name.
bool claim_html_name(const std::string& name, int index);
// The font tags of !html_propfont_name / !html_propfont_size (empty when neither is set) and
// those of the monospaced font.
std::string html_font_open();
std::string html_font_close();
std::string html_monofont_open();
std::string html_monofont_close();

// The main page's head with the given title line, and for html the layout's page top.
void html_main_head(std::string_view title);
// The page top of the layouts: the modern frame and left column, the top navigation bar,
// the content table.
void html_page_top();
// The page end before the next page (footer and bottom bar in the layout's form).
void html_close_page();
// The raw footer of the page being written.
void html_raw_footer();
// A node start: ends the open node and closes the page (html: only for nodes that own a
// page; hh: every node).
void html_page_switch();
// The page head (when the node owns a page) and the node's heading.
void html_node_heading(int level);
// The frameset file, the contents frame page, and the switch to the "00con" page (html with
// the frames layout, before pass 2 reads the source).
void write_frameset();
// The HTML Help contents file (.hhc).
void write_hhc(const std::string& name);

// ---- Tables of contents ----------------------------------------------------------------

// The listing of main part and appendix down to `depth` levels (!toc, !tableofcontents).
void write_toc(int depth);
// The sub-table of the node being written (level 1..3 of that node).
void write_subtoc(int kind, int depth);
// The automatic sub-table of a node of that level, when its switch is on.
void write_auto_subtoc(int level);
// The path from the contents to the node just started (!use_auto_toptocs).
void write_toptoc(int level);
// The WinHelp 4 contents file (.cnt).
void write_cnt(const std::string& name);
// Command handlers.
void cmd_tableofcontents();
void cmd_toc();
void cmd_subtoc();
void cmd_listoffigures();
void cmd_listoftables();

// ---- Pass 2 ----------------------------------------------------------------------------

// Before pass 2: rewinds the pass-2 cursor and counters.
void begin_pass2();

// Handlers of the node commands; they read the word list.
void cmd_node(int level, bool popup, bool invisible);  // the sixteen node commands
void cmd_begin_node(bool popup, bool invisible);       // !begin_node, !begin_pnode and the * forms
void cmd_end_node();                                   // !end_node
void cmd_endnode();                                    // !endnode
void cmd_alias();                                      // !alias: keeps target_counter in step
// !label: keeps target_counter in step; the label's anchor is not written yet.
void cmd_label();

// Ends the open node's text (its closing for the format); nothing when no node is open.
void end_node();
// The anchors of the current node's aliases and its help ID.
void write_node_targets();
// The Texinfo node name under which the node of that index is written (its "@node" line and
// the next, previous and up names of its neighbours).
std::string info_node_title(int index);
// Set by the table of contents once it has been written in pass 2.
void mark_toc_written();

// The stg/amg popup node is open: the paragraph writer limits lines to 60.
inline bool in_popup_node() { return node_table.stg_popup; }

// PostScript: the heading text in the heading font, then the text font for what follows
// (node headings and free headings alike).
void write_ps_heading_text(const std::string& text);

// man pages with !man_lpp: the footer of the full page, and the header of the next one.
// The header returns the number of lines it put on the page (2, or 0 when none is written).
void man_page_footer();
int man_page_header();

}  // namespace toc

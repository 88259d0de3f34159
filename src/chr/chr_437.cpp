// The output table: for each internal byte 0x80 to 0xFF its ASCII transcription and its
// RTF, TeX, HTML and PostScript forms. Empty means none.
#include "chr/tables.h"

#include <cstdio>

namespace chr {

namespace {

// Accented letters. RTF and PostScript are derived from the letter's Windows-1252 code.
struct Accented {
    unsigned char byte, latin1;
    const char* ascii;
    const char* tex;
    const char* html;
};

// clang-format off
constexpr Accented kAccented[] = {
    // 80 to 8F: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    {0x80, 0xC7, "C",  R"(\c{C})",  "&Ccedil;"},
    {0x81, 0xFC, "ue", R"({\"u})",  "&uuml;"},
    {0x82, 0xE9, "e",  R"(\'{e})",  "&eacute;"},
    {0x83, 0xE2, "a",  R"(\^{a})",  "&acirc;"},
    {0x84, 0xE4, "ae", R"({\"a})",  "&auml;"},
    {0x85, 0xE0, "a",  R"(\`{a})",  "&agrave;"},
    {0x86, 0xE5, "a",  R"({\aa})",  "&aring;"},
    {0x87, 0xE7, "c",  R"(\c{c})",  "&ccedil;"},
    {0x88, 0xEA, "e",  R"(\^{e})",  "&ecirc;"},
    {0x89, 0xEB, "e",  R"(\"{e})",  "&euml;"},
    {0x8A, 0xE8, "e",  R"(\`{e})",  "&egrave;"},
    {0x8B, 0xEF, "i",  R"(\"{i})",  "&iuml;"},
    {0x8C, 0xEE, "i",  R"(\^{i})",  "&icirc;"},
    {0x8D, 0xEC, "i",  R"(\`{i})",  "&igrave;"},
    {0x8E, 0xC4, "Ae", R"({\"A})",  "&Auml;"},
    {0x8F, 0xC5, "A",  R"({\AA})",  "&Aring;"},
    // 90 to 9A: É æ Æ ô ö ò û ù ÿ Ö Ü
    {0x90, 0xC9, "E",  R"(\'{E})",  "&Eacute;"},
    {0x91, 0xE6, "ae", R"({\ae})",  "&aelig;"},
    {0x92, 0xC6, "AE", R"({\AE})",  "&AElig;"},
    {0x93, 0xF4, "o",  R"(\^{o})",  "&ocirc;"},
    {0x94, 0xF6, "oe", R"({\"o})",  "&ouml;"},
    {0x95, 0xF2, "o",  R"(\`{o})",  "&ograve;"},
    {0x96, 0xFB, "u",  R"(\^{u})",  "&ucirc;"},
    {0x97, 0xF9, "u",  R"(\`{u})",  "&ugrave;"},
    {0x98, 0xFF, "y",  R"(\"{y})",  "&yuml;"},
    {0x99, 0xD6, "Oe", R"({\"O})",  "&Ouml;"},
    {0x9A, 0xDC, "Ue", R"({\"U})",  "&Uuml;"},
    // 9E: ß
    {0x9E, 0xDF, "ss", R"({\ss})",  "&szlig;"},
    // A0 to A5: á í ó ú ñ Ñ
    {0xA0, 0xE1, "a",  R"(\'{a})",  "&aacute;"},
    {0xA1, 0xED, "i",  R"(\'{i})",  "&iacute;"},
    {0xA2, 0xF3, "o",  R"(\'{o})",  "&oacute;"},
    {0xA3, 0xFA, "u",  R"(\'{u})",  "&uacute;"},
    {0xA4, 0xF1, "n",  R"(\~{n})",  "&ntilde;"},
    {0xA5, 0xD1, "N",  R"(\~{N})",  "&Ntilde;"},
    // B0 to B2: ã õ Ø
    {0xB0, 0xE3, "a",  R"(\~{a})",  "&atilde;"},
    {0xB1, 0xF5, "o",  R"(\~{o})",  "&otilde;"},
    {0xB2, 0xD8, "O",  R"({\O})",   "&Oslash;"},
    // E1: ß
    {0xE1, 0xDF, "ss", R"({\ss})",  "&szlig;"},
};

// Other bytes with their own forms.
struct Other {
    unsigned char byte;
    const char *ascii, *rtf, *tex, *html, *ps;
};

constexpr Other kOther[] = {
    //        ASCII  RTF                TeX                  HTML      PostScript
    {0x9B,    "",    R"(\'A2)",         "cent",              "&#162;", R"(\242)"},
    {0x9C,    "",    R"(\'A3)",         R"(\pounds{})",      "&#163;", R"(\243)"},
    {0x9D,    "",    R"(\'A5)",         "yen",               "&#165;", R"(\245)"},
    {0x9F,    "",    R"(\'83)",         "$f$",               "&#166;", R"(\203)"},
    {0xA6,    "",    R"(\'AA)",         R"(\b{a})",          "&#170;", R"(\252)"},
    {0xA7,    "",    R"(\'BA)",         R"(\b{o})",          "&#186;", R"(\272)"},
    {0xA8,    "",    R"(\'BF)",         "?`",                "&#191;", R"(\277)"},
    {0xAA,    "",    R"(\'AC)",         R"($\neg$)",         "&#172;", R"(\254)"},
    {0xAB,    "",    R"(\'BD)",         R"($\frac{1}{2}$)",  "&#189;", R"(\275)"},
    {0xAC,    "",    R"(\'BC)",         R"($\frac{1}{4}$)",  "&#188;", R"(\274)"},
    {0xAD,    "!",   R"(\'A1)",         "!`",                "&#161;", R"(\241)"},
    {0xAE,    "",    R"(\'AB)",         R"("<)",             "&#171;", R"(\253)"},
    {0xAF,    "",    R"(\'BB)",         R"(">)",             "&#187;", R"(\273)"},
    {0xDE,    "",    R"(\'F7)",         R"($\wedge$)",       "&#136;", R"(\367)"},
    {0xDF,    "",    R"({\f2 \'A5})",   R"($\infty$)",       "",       ""},
    {0xE6,    "",    R"(\'B5)",         R"($\mu$)",          "&#181;", R"(\265)"},
    {0xED,    "o",   R"(\'F8)",         R"(\/{o})",          "&#248;", R"(\370)"},
    {0xF1,    "",    R"(\'B1)",         R"($\pm$)",          "&#177;", R"(\261)"},
    {0xF5,    "",    R"(\'A7)",         R"($\div$)",         "&#247;", R"(\367)"},
    {0xF6,    "",    R"({\f2 \'B8})",   R"($\div$)",         "&#247;", R"(\367)"},
    {0xF8,    "",    R"(\'B0)",         R"($\circ$)",        "&#176;", R"(\260)"},
    {0xF9,    "",    R"(\'95)",         R"($\bullet$)",      "&#149;", R"(\225)"},
    {0xFA,    "",    R"(\'B7)",         R"($\bullet$)",      "&#183;", R"(\267)"},
    {0xFD,    "",    R"(\'B2)",         "$^2$",              "&#178;", R"(\262)"},
    {0xFE,    "",    R"(\'B3)",         "$^3$",              "&#179;", R"(\263)"},
    {0xFF,    "",    R"(\'AF)",         "",                  "&#175;", R"(\257)"},
};

// Greek and mathematical bytes: an RTF form in the symbol font and a TeX form only.
struct SymbolFont {
    unsigned char byte;
    const char *rtf, *tex;
};

constexpr SymbolFont kSymbolFont[] = {
    {0xE0, R"({\f2 a})",      R"($\alpha$)"},
    {0xE2, R"({\f2 G})",      R"($\Gamma$)"},
    {0xE3, R"({\f2 p})",      R"($\pi$)"},
    {0xE4, R"({\f2 S})",      R"($\Sigma$)"},
    {0xE5, R"({\f2 s})",      R"($\sigma$)"},
    {0xE7, R"({\f2 t})",      R"($\tau$)"},
    {0xE8, R"({\f2 F})",      R"($\Phi$)"},
    {0xE9, R"({\f2 f})",      R"($\phi$)"},
    {0xEA, R"({\f2 W})",      R"($\Omega$)"},
    {0xEB, R"({\f2 d})",      R"($\delta$)"},
    {0xEC, R"({\f2 \'A5})",   R"($\infty$)"},
    {0xEE, R"({\f2 e})",      R"($\epsilon$)"},
    {0xEF, R"({\f2 h})",      R"($\eta$)"},
    {0xF0, R"({\f2 \'BA})",   R"($\equiv$)"},
    {0xF2, R"({\f2 \'B3})",   R"($\geq$)"},
    {0xF3, R"({\f2 \'A3})",   R"($\leq$)"},
    {0xF7, R"({\f2 \'BB})",   R"($\approx$)"},
    {0xFB, R"({\f2 \'D6})",   R"($\surd$)"},
    {0xFC, "",                R"($^n$)"},
};

// Line-drawing bytes: the same ASCII character in all five forms (TeX writes "|" as
// "$\mid$").
struct LineDrawing {
    unsigned char first, last;
    char c;
};

constexpr LineDrawing kLineDrawing[] = {
    {0xB3, 0xB3, '|'}, {0xBA, 0xBA, '|'}, {0xDD, 0xDD, '|'},
    {0xC4, 0xC4, '-'}, {0xCD, 0xCD, '-'},
    {0xB4, 0xB9, '+'}, {0xBB, 0xC3, '+'}, {0xC5, 0xCC, '+'}, {0xCE, 0xDA, '+'},
};
// clang-format on
// Bytes A9, DB, DC and F4 have no form at all.

// "\'" and the code in two uppercase hex digits.
std::string rtf_code(unsigned char w) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%02X", w);
    return buf;
}

// A backslash and the code in three octal digits.
std::string ps_code(unsigned char w) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\%03o", w);
    return buf;
}

std::array<OutputForms, 128> build() {
    std::array<OutputForms, 128> t{};
    for (const Accented& a : kAccented) {
        OutputForms& f = t[a.byte - 0x80];
        f.ascii = a.ascii;
        f.rtf = rtf_code(a.latin1);
        f.tex = a.tex;
        f.html = a.html;
        f.ps = ps_code(a.latin1);
    }
    for (const Other& o : kOther) t[o.byte - 0x80] = {o.ascii, o.rtf, o.tex, o.html, o.ps};
    for (const SymbolFont& s : kSymbolFont) {
        OutputForms& f = t[s.byte - 0x80];
        f.rtf = s.rtf;
        f.tex = s.tex;
    }
    for (const LineDrawing& l : kLineDrawing) {
        for (int b = l.first; b <= l.last; ++b) {
            std::string c(1, l.c);
            t[b - 0x80] = {c, c, l.c == '|' ? "$\\mid$" : c, c, c};
        }
    }
    return t;
}

}  // namespace

const std::array<OutputForms, 128>& chr_437() {
    static const std::array<OutputForms, 128> table = build();
    return table;
}

}  // namespace chr

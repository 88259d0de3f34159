// The character placeholders: each with its internal byte and, for the named forms, its
// Windows-1252 byte (the RTF form is "\'" and that byte in hex), TeX and HTML forms.
#include "chr/tables.h"

namespace chr {

// clang-format off
const CharPlaceholder kCharPlaceholders[64] = {
    // name          internal latin1  TeX             HTML
    {R"((!"a))",     0x84,    0xE4,   R"(\"a)",       "&auml;"},
    {R"((!"e))",     0x89,    0xEB,   R"(\"{e})",     "&euml;"},
    {R"((!"i))",     0x8B,    0xEF,   R"(\"{i})",     "&iuml;"},
    {R"((!"o))",     0x94,    0xF6,   R"(\"o)",       "&ouml;"},
    {R"((!"u))",     0x81,    0xFC,   R"(\"u)",       "&uuml;"},
    {R"((!"y))",     0x98,    0xFF,   R"(\"{y})",     "&yuml;"},
    {R"((!"s))",     0xE1,    0xDF,   R"({\ss})",     "&szlig;"},
    {R"((!"A))",     0x8E,    0xC4,   R"(\"A)",       "&Auml;"},
    {R"((!"E))",     'E',     0xCB,   R"(\"{E})",     "&Euml;"},
    {R"((!"I))",     'I',     0xCF,   R"(\"{I})",     "&Iuml;"},
    {R"((!"O))",     0x99,    0xD6,   R"(\"O)",       "&Ouml;"},
    {R"((!"U))",     0x9A,    0xDC,   R"(\"U)",       "&Uuml;"},
    {R"((!"Y))",     'Y',     0,      "",             ""},
    {R"((!'a))",     0xA0,    0xE1,   R"(\'{a})",     "&aacute;"},
    {R"((!'e))",     0x82,    0xE9,   R"(\'{e})",     "&eacute;"},
    {R"((!'i))",     0xA1,    0xED,   R"(\'{i})",     "&iacute;"},
    {R"((!'o))",     0xA2,    0xF3,   R"(\'{o})",     "&oacute;"},
    {R"((!'u))",     0xA3,    0xFA,   R"(\'{u})",     "&uacute;"},
    {R"((!'y))",     'y',     0xFD,   R"(\'{y})",     "&yacute;"},
    {R"((!'A))",     'A',     0xC1,   R"(\'{A})",     "&Aacute;"},
    {R"((!'E))",     0x90,    0xC9,   R"(\'{E})",     "&Eacute;"},
    {R"((!'I))",     'I',     0xCD,   R"(\'{I})",     "&Iacute;"},
    {R"((!'O))",     'O',     0xD3,   R"(\'{O})",     "&Oacute;"},
    {R"((!'U))",     'U',     0xDA,   R"(\'{U})",     "&Uacute;"},
    {R"((!'Y))",     'Y',     0xDD,   R"(\'{Y})",     "&Yacute;"},
    {R"((!`a))",     0x85,    0xE0,   R"(\`{a})",     "&agrave;"},
    {R"((!`e))",     0x8A,    0xE8,   R"(\`{e})",     "&egrave;"},
    {R"((!`i))",     0x8D,    0xEC,   R"(\`{i})",     "&igrave;"},
    {R"((!`o))",     0x95,    0xF2,   R"(\`{o})",     "&ograve;"},
    {R"((!`u))",     0x97,    0xF9,   R"(\`{u})",     "&ugrave;"},
    {R"((!`A))",     'A',     0xC0,   R"(\`{A})",     "&Agrave;"},
    {R"((!`E))",     'E',     0xC8,   R"(\`{E})",     "&Egrave;"},
    {R"((!`I))",     'I',     0xCC,   R"(\`{I})",     "&Igrave;"},
    {R"((!`O))",     'O',     0xD2,   R"(\`{O})",     "&Ograve;"},
    {R"((!`U))",     'U',     0xD9,   R"(\`{U})",     "&Ugrave;"},
    {R"((!^a))",     0x83,    0xE2,   R"(\^{a})",     "&acirc;"},
    {R"((!^e))",     0x88,    0xEA,   R"(\^{e})",     "&ecirc;"},
    {R"((!^i))",     0x8C,    0xEE,   R"(\^{i})",     "&icirc;"},
    {R"((!^o))",     0x93,    0xF4,   R"(\^{o})",     "&ocirc;"},
    {R"((!^u))",     0x96,    0xFB,   R"(\^{u})",     "&ucirc;"},
    {R"((!^A))",     'A',     0xC2,   R"(\^{A})",     "&Acirc;"},
    {R"((!^E))",     'E',     0xCA,   R"(\^{E})",     "&Ecirc;"},
    {R"((!^I))",     'I',     0xCE,   R"(\^{I})",     "&Icirc;"},
    {R"((!^O))",     'O',     0xD4,   R"(\^{O})",     "&Ocirc;"},
    {R"((!^U))",     'U',     0xDB,   R"(\^{U})",     "&Ucirc;"},
    {R"((!~a))",     'a',     0xE3,   R"(\~{a})",     "&atilde;"},
    {R"((!~n))",     0xA4,    0xF1,   R"(\~{n})",     "&ntilde;"},
    {R"((!~o))",     'o',     0xF5,   R"(\~{o})",     "&otilde;"},
    {R"((!~A))",     'A',     0xC3,   R"(\~{A})",     "&Atilde;"},
    {R"((!~N))",     0xA5,    0xD1,   R"(\~{N})",     "&Ntilde;"},
    {R"((!~O))",     'O',     0xD5,   R"(\~{O})",     "&Otilde;"},
    {R"((!.a))",     0x86,    0xE5,   R"({\aa})",     "&aring;"},
    {R"((!.A))",     0x8F,    0xC5,   R"({\AA})",     "&Aring;"},
    {R"((!&ae))",    0x91,    0xE6,   R"({\ae})",     "&aelig;"},
    {R"((!&AE))",    0x92,    0xC6,   R"({\AE})",     "&AElig;"},
    {R"((!&oe))",    'o',     0x9C,   R"({\oe})",     "&#156;"},
    {R"((!&OE))",    'O',     0x8C,   R"({\OE})",     "&#140;"},
    {R"((!,c))",     0x87,    0xE7,   R"(\c{c})",     "&ccedil;"},
    {R"((!,C))",     0x80,    0xC7,   R"(\c{C})",     "&Ccedil;"},
    {R"((!_a))",     0xA6,    0xAA,   R"(\b{a})",     "&#170;"},
    {R"((!_o))",     0xA7,    0xBA,   R"(\b{o})",     "&#186;"},
    {R"((!\o))",     'o',     0xF8,   R"({\o})",      "&oslash;"},
    {R"((!\O))",     'O',     0xD8,   R"({\O})",      "&Oslash;"},
    {R"((!#S))",     0xDD,    0xA7,   R"(\S{})",      "&sect;"},
};
// clang-format on

const CharPlaceholder* placeholder_at(std::string_view text, size_t pos) {
    // The length test comes first because the checks after it read text[pos] and text[pos + 1],
    // and the search reads the third character. Five is the length of the shortest names: an
    // opening bracket, "!", the accent sign, one letter and the closing bracket. In a text of 7
    // characters a placeholder can therefore start at 2 at the latest, as 2 + 5 = 7 still passes
    // and 3 + 5 does not. Nearly every position of ordinary text ends here, before the table is
    // touched.
    if (pos + 5 > text.size() || text[pos] != '(' || text[pos + 1] != '!') return nullptr;
    // The view runs to the end of the text, not to the closing bracket, as names have five or six
    // characters and the length is known only once an entry matches.
    std::string_view rest = text.substr(pos);
    // The third character, the accent sign, is compared first as a cheap filter, so the full
    // comparison runs for few entries. Every row needs a name of at least three characters for
    // that read. For "(!&ae)" only the four "&" rows are compared in full, and the first gives
    // internal byte 0x91. A text cut off as "(!&ae" passes the length test, but substr then yields
    // five characters, which never equal a name of six. Each name ends at its only closing
    // bracket, so none is the beginning of another and the row order does not affect the result.
    for (const CharPlaceholder& p : kCharPlaceholders)
        if (p.name[2] == rest[2] && rest.substr(0, p.name.size()) == p.name) return &p;
    // A well-formed but unlisted combination such as "(!~e)" ends here too: the "~" rows cover
    // only a, n and o in both cases. The comparison is case-sensitive. A match instead returns a
    // pointer into the constant table, which the caller must not free.
    return nullptr;
}

}  // namespace chr

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QtGlobal>

namespace zolvik {

// What opening a picture (Abilita) and closing it (Disabil) do to an
// entry's Enabled.
enum class PictureRule {
    Free,     // neither touches it
    Picture,  // disabled without a picture, enabled with one
    History,  // disabled without a picture; the history steps enable it
    Opened,   // enabled when a picture opens, left as it is when it closes
    Always,   // enabled by both
};

// One entry of the main window's menu tree. Its Index is its place in the
// tree, 1 first (the control-collection position is Index - 1); the window
// side addresses entries by Index, and code names them by control name
// through menuIndex(), so no Index is typed anywhere.
struct MenuEntry {
    std::int16_t index;
    const char* name;     // control name ("Apri")
    const char* caption;  // "&Apri"; "-" makes a separator
    std::int16_t parent;  // Index of the title it sits under; 0 = the menu bar
    bool title;           // opens a submenu
    bool designEnabled;
    bool designVisible;
    PictureRule picture;
};

namespace menu_tree {

// A row as written: the parent named by its control name.
struct Row {
    const char* name;
    const char* caption;
    const char* parent;  // nullptr: the menu bar
    bool title;
    bool designEnabled;
    bool designVisible;
    PictureRule picture;
};

inline constexpr bool Y = true;
inline constexpr bool N = false;
inline constexpr PictureRule F = PictureRule::Free;
inline constexpr PictureRule P = PictureRule::Picture;
inline constexpr PictureRule H = PictureRule::History;
inline constexpr PictureRule O = PictureRule::Opened;
inline constexpr PictureRule A = PictureRule::Always;

// Columns: control name, caption (marked for translation: the menu bar
// shows it in the interface's language), the title it sits under, title, design
// Enabled, design Visible, what opening and closing a picture do to it.
// The rows stand in menu order, each under its title. What an entry runs
// is attached by its name: the commands in app/MenuTable.cpp, the effects
// by the effects table's menu column.

// clang-format off
inline constexpr Row kRows[] = {
    {"File",       QT_TRANSLATE_NOOP("Menu", "&File"),                  nullptr,    Y, Y, Y, F},
    {"Apri",       QT_TRANSLATE_NOOP("Menu", "&Apri"),                  "File",     N, Y, Y, F},
    {"Salva",      QT_TRANSLATE_NOOP("Menu", "&Salva File"),            "File",     N, Y, Y, P},
    {"Meno",       "-",                                                 "File",     N, Y, Y, O},
    {"Inbot",      QT_TRANSLATE_NOOP("Menu", "Ingrandimento"),          "File",     Y, Y, Y, P},
    {"Top",        QT_TRANSLATE_NOOP("Menu", "Top"),                    "Inbot",    N, Y, Y, P},
    {"Bottom",     QT_TRANSLATE_NOOP("Menu", "Bottom"),                 "Inbot",    N, Y, Y, P},
    {"Sini",       QT_TRANSLATE_NOOP("Menu", "Sinistro"),               "Inbot",    N, Y, Y, P},
    {"Destro",     QT_TRANSLATE_NOOP("Menu", "Destro"),                 "Inbot",    N, Y, Y, P},
    {"Intop",      QT_TRANSLATE_NOOP("Menu", "Ingrandim. &Top"),        "File",     Y, Y, Y, P},
    {"Sintop",     QT_TRANSLATE_NOOP("Menu", "Sinistro"),               "Intop",    N, Y, Y, P},
    {"Destop",     QT_TRANSLATE_NOOP("Menu", "Destro"),                 "Intop",    N, Y, Y, P},
    {"Ingrbot",    QT_TRANSLATE_NOOP("Menu", "Ingrandim. &Bottom"),     "File",     Y, Y, Y, P},
    {"Sinbot",     QT_TRANSLATE_NOOP("Menu", "Sinistro"),               "Ingrbot",  N, Y, Y, O},
    {"Desbot",     QT_TRANSLATE_NOOP("Menu", "Destro"),                 "Ingrbot",  N, Y, Y, P},
    {"Incentro",   QT_TRANSLATE_NOOP("Menu", "Ingrand. &Centro"),       "File",     N, Y, Y, P},
    {"Men",        "-",                                                 "File",     N, Y, Y, O},
    {"rifver",     QT_TRANSLATE_NOOP("Menu", "Riflesso &Verticale"),    "File",     Y, Y, Y, P},
    {"Sinvert",    QT_TRANSLATE_NOOP("Menu", "Sinistro"),               "rifver",   N, Y, Y, P},
    {"Desvert",    QT_TRANSLATE_NOOP("Menu", "Destro"),                 "rifver",   N, Y, Y, P},
    {"Rifor",      QT_TRANSLATE_NOOP("Menu", "Riflesso & Orizzontale"), "File",     Y, Y, Y, P},
    {"Super",      QT_TRANSLATE_NOOP("Menu", "Superiore"),              "Rifor",    N, Y, Y, O},
    {"Infer",      QT_TRANSLATE_NOOP("Menu", "Inferiore"),              "Rifor",    N, Y, Y, O},
    {"Dopfoto",    QT_TRANSLATE_NOOP("Menu", "&Doppia Foto"),           "File",     Y, Y, Y, P},
    {"Vertdop",    QT_TRANSLATE_NOOP("Menu", "Verticale"),              "Dopfoto",  N, Y, Y, P},
    {"Orizdop",    QT_TRANSLATE_NOOP("Menu", "Orizzontale"),            "Dopfoto",  N, Y, Y, P},
    {"Rotaz",      QT_TRANSLATE_NOOP("Menu", "&Rotazione 90° a..."),    "File",     Y, Y, N, P},
    {"Sinrot",     QT_TRANSLATE_NOOP("Menu", "Sinistra"),               "Rotaz",    N, Y, Y, P},
    {"Desrot",     QT_TRANSLATE_NOOP("Menu", "Destra"),                 "Rotaz",    N, Y, Y, P},
    {"Invers",     QT_TRANSLATE_NOOP("Menu", "I&nversione"),            "File",     Y, Y, Y, P},
    {"Specchio",   QT_TRANSLATE_NOOP("Menu", "Specchio"),               "Invers",   N, Y, Y, P},
    {"Capov",      QT_TRANSLATE_NOOP("Menu", "Capovolgi"),              "Invers",   N, Y, Y, P},
    {"Multifoto",  QT_TRANSLATE_NOOP("Menu", "&Multifoto"),             "File",     N, Y, Y, P},
    {"Menon",      "-",                                                 "File",     N, Y, Y, O},
    {"Esci",       QT_TRANSLATE_NOOP("Menu", "&Esci..."),               "File",     N, Y, Y, A},
    {"Effetti",    QT_TRANSLATE_NOOP("Menu", "&Effetti"),               nullptr,    Y, Y, Y, O},
    {"MiniRnd",    QT_TRANSLATE_NOOP("Menu", "&Mini Foto Rnd"),         "Effetti",  N, Y, Y, P},
    {"Mulstep",    QT_TRANSLATE_NOOP("Menu", "Multi &Step"),            "Effetti",  Y, Y, Y, P},
    {"Vertstep",   QT_TRANSLATE_NOOP("Menu", "Verticale"),              "Mulstep",  N, Y, Y, P},
    {"Orizstep",   QT_TRANSLATE_NOOP("Menu", "Orizzontale"),            "Mulstep",  N, Y, Y, P},
    {"MulStepRnd", QT_TRANSLATE_NOOP("Menu", "Def&ormazione"),          "Effetti",  N, Y, Y, P},
    {"Distors",    QT_TRANSLATE_NOOP("Menu", "&Distorsione..."),        "Effetti",  Y, Y, Y, P},
    {"DisUno",     QT_TRANSLATE_NOOP("Menu", "1"),                      "Distors",  N, Y, Y, P},
    {"DisDue",     QT_TRANSLATE_NOOP("Menu", "2"),                      "Distors",  N, Y, Y, P},
    {"Empir",      QT_TRANSLATE_NOOP("Menu", "&Empireo..."),            "Effetti",  Y, Y, Y, P},
    {"EmpUno",     QT_TRANSLATE_NOOP("Menu", "1"),                      "Empir",    N, Y, Y, P},
    {"EmpDue",     QT_TRANSLATE_NOOP("Menu", "2"),                      "Empir",    N, Y, Y, P},
    {"Fantas",     QT_TRANSLATE_NOOP("Menu", "&Fantastic..."),          "Effetti",  Y, Y, Y, P},
    {"FantUno",    QT_TRANSLATE_NOOP("Menu", "1"),                      "Fantas",   N, Y, Y, P},
    {"FantDue",    QT_TRANSLATE_NOOP("Menu", "2"),                      "Fantas",   N, Y, Y, P},
    {"Artistic",   QT_TRANSLATE_NOOP("Menu", "&Artistico..."),          "Effetti",  Y, Y, Y, P},
    {"ArtUno",     QT_TRANSLATE_NOOP("Menu", "1"),                      "Artistic", N, Y, Y, P},
    {"ArtDue",     QT_TRANSLATE_NOOP("Menu", "2"),                      "Artistic", N, Y, Y, P},
    {"ArTre",      QT_TRANSLATE_NOOP("Menu", "3"),                      "Artistic", N, Y, Y, P},
    {"ArtQuat",    QT_TRANSLATE_NOOP("Menu", "4"),                      "Artistic", N, Y, Y, P},
    {"ArtCinq",    QT_TRANSLATE_NOOP("Menu", "5"),                      "Artistic", N, Y, Y, P},
    {"ArtSei",     QT_TRANSLATE_NOOP("Menu", "6"),                      "Artistic", N, Y, Y, P},
    {"Undo",       QT_TRANSLATE_NOOP("Menu", "&Annulla"),               nullptr,    N, N, Y, H},
    {"Orig",       QT_TRANSLATE_NOOP("Menu", "&Originale"),             nullptr,    N, Y, Y, H},
    {"Redo",       QT_TRANSLATE_NOOP("Menu", "&Ripristina"),            nullptr,    N, N, Y, H},
    {"Inf",        QT_TRANSLATE_NOOP("Menu", "&Inf."),                  nullptr,    N, Y, Y, F},
    {"Inter",      QT_TRANSLATE_NOOP("Menu", "?"),                      nullptr,    N, Y, Y, F},
};
// clang-format on

inline constexpr std::size_t kCount = std::size(kRows);

// The Index of the row named `name`; 0 when there is none.
constexpr int find(std::string_view name) {
    for (std::size_t i = 0; i < kCount; ++i)
        if (name == kRows[i].name) return static_cast<int>(i) + 1;
    return 0;
}

constexpr std::array<MenuEntry, kCount> entries() {
    std::array<MenuEntry, kCount> out{};
    for (std::size_t i = 0; i < kCount; ++i) {
        const Row& r = kRows[i];
        out[i] = {static_cast<std::int16_t>(i + 1),
                  r.name,
                  r.caption,
                  static_cast<std::int16_t>(r.parent ? find(r.parent) : 0),
                  r.title,
                  r.designEnabled,
                  r.designVisible,
                  r.picture};
    }
    return out;
}

// Names are unique, and every entry's title is a title written above it,
// so the tree can be built in one pass from the first row to the last.
constexpr bool wellFormed() {
    for (std::size_t i = 0; i < kCount; ++i) {
        if (find(kRows[i].name) != static_cast<int>(i) + 1) return false;
        if (!kRows[i].parent) continue;
        const int parent = find(kRows[i].parent);
        if (parent == 0 || parent > static_cast<int>(i) || !kRows[parent - 1].title) return false;
    }
    return true;
}
static_assert(wellFormed(), "menu names must be unique, and every parent a title above its entry");

}  // namespace menu_tree

// The entries of the main window's menus, in Index order.
inline constexpr std::array<MenuEntry, menu_tree::kCount> kMenuTree = menu_tree::entries();
inline constexpr int kMenuCount = static_cast<int>(kMenuTree.size());  // Index 1..kMenuCount

inline const MenuEntry& menuEntry(int index) {
    return kMenuTree.at(static_cast<std::size_t>(index - 1));
}

// The Index of the entry with control name `name`, worked out by the
// compiler: a name that no entry has does not compile.
consteval int menuIndex(std::string_view name) {
    const int index = menu_tree::find(name);
    if (index == 0) throw "no menu entry has this control name";
    return index;
}

// The entries that the logic sets by name.
inline constexpr int kMenuApri = menuIndex("Apri");    // "&Apri"
inline constexpr int kMenuSalva = menuIndex("Salva");  // "&Salva File"
inline constexpr int kMenuUndo = menuIndex("Undo");    // "&Annulla"
inline constexpr int kMenuOrig = menuIndex("Orig");    // "&Originale"
inline constexpr int kMenuRedo = menuIndex("Redo");    // "&Ripristina"

}  // namespace zolvik

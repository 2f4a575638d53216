#include "app/MenuTable.h"

#include <array>
#include <string_view>

#include "app/Form1.h"
#include "app/Program.h"
#include "effects/EffectsTable.h"
#include "picture/History.h"
#include "picture/Open.h"
#include "picture/Save.h"

namespace zolvik {

namespace {

constexpr bool Y = true;
constexpr bool N = false;
constexpr PictureRule F = PictureRule::Free;
constexpr PictureRule P = PictureRule::Picture;
constexpr PictureRule H = PictureRule::History;
constexpr PictureRule O = PictureRule::Opened;
constexpr PictureRule A = PictureRule::Always;

// Columns: Index, control name, caption, parent Index, title, design
// Enabled, design Visible, what opening and closing a picture do to it,
// handler. An entry without a handler whose name an effect's row names
// runs that effect.

// clang-format off
constexpr std::array<MenuEntry, kMenuCount> kMenu{{
    { 1, "File",       "&File",                  0, Y, Y, Y, F, nullptr},
    { 2, "Apri",       "&Apri",                  1, N, Y, Y, F, Apri_Click},
    { 3, "Salva",      "&Salva File",            1, N, Y, Y, P, Salva_Click},
    { 4, "Meno",       "-",                      1, N, Y, Y, O, nullptr},
    { 5, "Inbot",      "Ingrandimento",          1, Y, Y, Y, P, nullptr},
    { 6, "Top",        "Top",                    5, N, Y, Y, P, nullptr},
    { 7, "Bottom",     "Bottom",                 5, N, Y, Y, P, nullptr},
    { 8, "Sini",       "Sinistro",               5, N, Y, Y, P, nullptr},
    { 9, "Destro",     "Destro",                 5, N, Y, Y, P, nullptr},
    {10, "Intop",      "Ingrandim. &Top",        1, Y, Y, Y, P, nullptr},
    {11, "Sintop",     "Sinistro",              10, N, Y, Y, P, nullptr},
    {12, "Destop",     "Destro",                10, N, Y, Y, P, nullptr},
    {13, "Ingrbot",    "Ingrandim. &Bottom",     1, Y, Y, Y, P, nullptr},
    {14, "Sinbot",     "Sinistro",              13, N, Y, Y, O, nullptr},
    {15, "Desbot",     "Destro",                13, N, Y, Y, P, nullptr},
    {16, "Incentro",   "Ingrand. &Centro",       1, N, Y, Y, P, nullptr},
    {17, "Men",        "-",                      1, N, Y, Y, O, nullptr},
    {18, "rifver",     "Riflesso &Verticale",    1, Y, Y, Y, P, nullptr},
    {19, "Sinvert",    "Sinistro",              18, N, Y, Y, P, nullptr},
    {20, "Desvert",    "Destro",                18, N, Y, Y, P, nullptr},
    {21, "Rifor",      "Riflesso & Orizzontale", 1, Y, Y, Y, P, nullptr},
    {22, "Super",      "Superiore",             21, N, Y, Y, O, nullptr},
    {23, "Infer",      "Inferiore",             21, N, Y, Y, O, nullptr},
    {24, "Dopfoto",    "&Doppia Foto",           1, Y, Y, Y, P, nullptr},
    {25, "Vertdop",    "Verticale",             24, N, Y, Y, P, nullptr},
    {26, "Orizdop",    "Orizzontale",           24, N, Y, Y, P, nullptr},
    {27, "Rotaz",      "&Rotazione 90° a...",    1, Y, Y, N, P, nullptr},
    {28, "Sinrot",     "Sinistra",              27, N, Y, Y, P, nullptr},
    {29, "Desrot",     "Destra",                27, N, Y, Y, P, nullptr},
    {30, "Invers",     "I&nversione",            1, Y, Y, Y, P, nullptr},
    {31, "Specchio",   "Specchio",              30, N, Y, Y, P, nullptr},
    {32, "Capov",      "Capovolgi",             30, N, Y, Y, P, nullptr},
    {33, "Multifoto",  "&Multifoto",             1, N, Y, Y, P, nullptr},
    {34, "Menon",      "-",                      1, N, Y, Y, O, nullptr},
    {35, "Esci",       "&Esci...",               1, N, Y, Y, A, Esci_Click},
    {36, "Effetti",    "&Effetti",               0, Y, Y, Y, O, nullptr},
    {37, "MiniRnd",    "&Mini Foto Rnd",        36, N, Y, Y, P, nullptr},
    {38, "Mulstep",    "Multi &Step",           36, Y, Y, Y, P, nullptr},
    {39, "Vertstep",   "Verticale",             38, N, Y, Y, P, nullptr},
    {40, "Orizstep",   "Orizzontale",           38, N, Y, Y, P, nullptr},
    {41, "MulStepRnd", "Def&ormazione",         36, N, Y, Y, P, nullptr},
    {42, "Distors",    "&Distorsione...",       36, Y, Y, Y, P, nullptr},
    {43, "DisUno",     "1",                     42, N, Y, Y, P, nullptr},
    {44, "DisDue",     "2",                     42, N, Y, Y, P, nullptr},
    {45, "Empir",      "&Empireo...",           36, Y, Y, Y, P, nullptr},
    {46, "EmpUno",     "1",                     45, N, Y, Y, P, nullptr},
    {47, "EmpDue",     "2",                     45, N, Y, Y, P, nullptr},
    {48, "Fantas",     "&Fantastic...",         36, Y, Y, Y, P, nullptr},
    {49, "FantUno",    "1",                     48, N, Y, Y, P, nullptr},
    {50, "FantDue",    "2",                     48, N, Y, Y, P, nullptr},
    {51, "Artistic",   "&Artistico...",         36, Y, Y, Y, P, nullptr},
    {52, "ArtUno",     "1",                     51, N, Y, Y, P, nullptr},
    {53, "ArtDue",     "2",                     51, N, Y, Y, P, nullptr},
    {54, "ArTre",      "3",                     51, N, Y, Y, P, nullptr},
    {55, "ArtQuat",    "4",                     51, N, Y, Y, P, nullptr},
    {56, "ArtCinq",    "5",                     51, N, Y, Y, P, nullptr},
    {57, "ArtSei",     "6",                     51, N, Y, Y, P, nullptr},
    {58, "Undo",       "&Annulla",               0, N, N, Y, H, Undo_Click},
    {59, "Orig",       "&Originale",             0, N, Y, Y, H, Orig_Click},
    {60, "Redo",       "&Ripristina",            0, N, N, Y, H, Redo_Click},
    {61, "Inf",        "&Inf.",                  0, N, Y, Y, F, Inf_Click},
    {62, "Inter",      "?",                      0, N, Y, Y, F, Inter_Click},
}};
// clang-format on

// Every entry sits at position Index - 1; a missing row would leave an
// empty entry at the end.
constexpr bool indexedInOrder() {
    for (std::size_t i = 0; i < kMenu.size(); ++i)
        if (kMenu[i].index != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(indexedInOrder(), "menu entries must be listed in Index order, 1..kMenuCount");

}  // namespace

std::span<const MenuEntry> menuTable() {
    return kMenu;
}

const MenuEntry& menuEntry(int index) {
    return kMenu.at(static_cast<std::size_t>(index - 1));
}

void applyDesignMenuStates(Program& p) {
    for (const MenuEntry& e : kMenu) {
        p.ui.setMenuEnabled(e.index, e.designEnabled);
        p.ui.setMenuVisible(e.index, e.designVisible);
        p.ui.setMenuChecked(e.index, false);
    }
}

void Disabil(Program& p) {
    for (const MenuEntry& e : kMenu) {
        switch (e.picture) {
            case PictureRule::Picture:
            case PictureRule::History:
                p.ui.setMenuEnabled(e.index, false);
                break;
            case PictureRule::Always:
                p.ui.setMenuEnabled(e.index, true);
                break;
            case PictureRule::Free:
            case PictureRule::Opened:
                break;
        }
    }
}

void Abilita(Program& p) {
    for (const MenuEntry& e : kMenu) {
        switch (e.picture) {
            case PictureRule::Picture:
            case PictureRule::Opened:
            case PictureRule::Always:
                p.ui.setMenuEnabled(e.index, true);
                break;
            case PictureRule::Free:
            case PictureRule::History:
                break;
        }
    }
}

const EffectDef* menuEffect(int index) {
    if (index < 1 || index > kMenuCount) return nullptr;
    return effectByMenuName(menuEntry(index).name);
}

int menuIndexOf(const EffectDef& effect) {
    if (!effect.menu) return 0;
    for (const MenuEntry& e : kMenu)
        if (std::string_view(effect.menu) == e.name) return e.index;
    return 0;
}

}  // namespace zolvik

#include "app/MenuTable.h"

#include <array>

#include "app/Form1.h"
#include "app/Program.h"
#include "picture/History.h"
#include "picture/Open.h"
#include "picture/Save.h"
#include "pipeline/RunFrame.h"

namespace zolvik {

namespace {

constexpr bool Y = true;
constexpr bool N = false;
constexpr MenuHandler Fx = runMenuEffect;  // an effect of the effects table

// clang-format off
const std::array<MenuEntry, 62> kMenu{{
    { 1, "File",       "&File",                  0, Y, Y, Y, nullptr},
    { 2, "Apri",       "&Apri",                  1, N, Y, Y, Apri_Click},
    { 3, "Salva",      "&Salva File",            1, N, Y, Y, Salva_Click},
    { 4, "Meno",       "-",                      1, N, Y, Y, nullptr},
    { 5, "Inbot",      "Ingrandimento",          1, Y, Y, Y, nullptr},
    { 6, "Top",        "Top",                    5, N, Y, Y, Fx},
    { 7, "Bottom",     "Bottom",                 5, N, Y, Y, Fx},
    { 8, "Sini",       "Sinistro",               5, N, Y, Y, Fx},
    { 9, "Destro",     "Destro",                 5, N, Y, Y, Fx},
    {10, "Intop",      "Ingrandim. &Top",        1, Y, Y, Y, nullptr},
    {11, "Sintop",     "Sinistro",              10, N, Y, Y, Fx},
    {12, "Destop",     "Destro",                10, N, Y, Y, Fx},
    {13, "Ingrbot",    "Ingrandim. &Bottom",     1, Y, Y, Y, nullptr},
    {14, "Sinbot",     "Sinistro",              13, N, Y, Y, Fx},
    {15, "Desbot",     "Destro",                13, N, Y, Y, Fx},
    {16, "Incentro",   "Ingrand. &Centro",       1, N, Y, Y, Fx},
    {17, "Men",        "-",                      1, N, Y, Y, nullptr},
    {18, "rifver",     "Riflesso &Verticale",    1, Y, Y, Y, nullptr},
    {19, "Sinvert",    "Sinistro",              18, N, Y, Y, Fx},
    {20, "Desvert",    "Destro",                18, N, Y, Y, Fx},
    {21, "Rifor",      "Riflesso & Orizzontale", 1, Y, Y, Y, nullptr},
    {22, "Super",      "Superiore",             21, N, Y, Y, Fx},
    {23, "Infer",      "Inferiore",             21, N, Y, Y, Fx},
    {24, "Dopfoto",    "&Doppia Foto",           1, Y, Y, Y, nullptr},
    {25, "Vertdop",    "Verticale",             24, N, Y, Y, Fx},
    {26, "Orizdop",    "Orizzontale",           24, N, Y, Y, Fx},
    {27, "Rotaz",      "&Rotazione 90° a...",    1, Y, Y, N, nullptr},
    {28, "Sinrot",     "Sinistra",              27, N, Y, Y, nullptr},
    {29, "Desrot",     "Destra",                27, N, Y, Y, nullptr},
    {30, "Invers",     "I&nversione",            1, Y, Y, Y, nullptr},
    {31, "Specchio",   "Specchio",              30, N, Y, Y, Fx},
    {32, "Capov",      "Capovolgi",             30, N, Y, Y, Fx},
    {33, "Multifoto",  "&Multifoto",             1, N, Y, Y, Fx},
    {34, "Menon",      "-",                      1, N, Y, Y, nullptr},
    {35, "Esci",       "&Esci...",               1, N, Y, Y, Esci_Click},
    {36, "Effetti",    "&Effetti",               0, Y, Y, Y, nullptr},
    {37, "MiniRnd",    "&Mini Foto Rnd",        36, N, Y, Y, Fx},
    {38, "Mulstep",    "Multi &Step",           36, Y, Y, Y, nullptr},
    {39, "Vertstep",   "Verticale",             38, N, Y, Y, Fx},
    {40, "Orizstep",   "Orizzontale",           38, N, Y, Y, Fx},
    {41, "MulStepRnd", "Def&ormazione",         36, N, Y, Y, Fx},
    {42, "Distors",    "&Distorsione...",       36, Y, Y, Y, nullptr},
    {43, "DisUno",     "1",                     42, N, Y, Y, Fx},
    {44, "DisDue",     "2",                     42, N, Y, Y, Fx},
    {45, "Empir",      "&Empireo...",           36, Y, Y, Y, nullptr},
    {46, "EmpUno",     "1",                     45, N, Y, Y, Fx},
    {47, "EmpDue",     "2",                     45, N, Y, Y, Fx},
    {48, "Fantas",     "&Fantastic...",         36, Y, Y, Y, nullptr},
    {49, "FantUno",    "1",                     48, N, Y, Y, Fx},
    {50, "FantDue",    "2",                     48, N, Y, Y, Fx},
    {51, "Artistic",   "&Artistico...",         36, Y, Y, Y, nullptr},
    {52, "ArtUno",     "1",                     51, N, Y, Y, Fx},
    {53, "ArtDue",     "2",                     51, N, Y, Y, Fx},
    {54, "ArTre",      "3",                     51, N, Y, Y, Fx},
    {55, "ArtQuat",    "4",                     51, N, Y, Y, Fx},
    {56, "ArtCinq",    "5",                     51, N, Y, Y, Fx},
    {57, "ArtSei",     "6",                     51, N, Y, Y, Fx},
    {58, "Undo",       "&Annulla",               0, N, N, Y, Undo_Click},
    {59, "Orig",       "&Originale",             0, N, Y, Y, Orig_Click},
    {60, "Redo",       "&Ripristina",            0, N, N, Y, Redo_Click},
    {61, "Inf",        "&Inf.",                  0, N, Y, Y, Inf_Click},
    {62, "Inter",      "?",                      0, N, Y, Y, Inter_Click},
}};
// clang-format on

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
    p.ui.setMenuEnabled(3, false);
    p.ui.setMenuEnabled(24, false);
    // Collection positions 4 to 59, skipping 13, 16, 21, 22, 23, 33 and 35.
    for (int position = 4; position <= 59; ++position) {
        switch (position) {
            case 13:
            case 16:
            case 21:
            case 22:
            case 23:
            case 33:
            case 35:
                continue;
            default:
                p.ui.setMenuEnabled(position + 1, false);
        }
    }
    p.ui.setMenuEnabled(35, true);
}

void Abilita(Program& p) {
    p.ui.setMenuEnabled(3, true);
    p.ui.setMenuEnabled(24, true);
    for (int position = 3; position <= 56; ++position) p.ui.setMenuEnabled(position + 1, true);
}

}  // namespace zolvik

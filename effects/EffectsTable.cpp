#include "effects/EffectsTable.h"

#include <QString>
#include <array>

#include "effects/geometric/Geometric.h"
#include "effects/mosaic/Mosaic.h"
#include "effects/tone/Tone.h"

namespace zolvik {

namespace {

using namespace effects;

// Columns: procedure, display name, menu Index, palette button, Valori slot,
// copy, pixel-scale step, reads "elab.ser", re-seeds at start, caption at
// end, body.
constexpr bool Y = true;
constexpr bool N = false;

// clang-format off
const std::array<EffectDef, 46> kEffects{{
    // Mirror, flip and half turn
    {"Specchio_Click",   "Specchio",               31, 13, 0, Copy::Cattura,    N, Y, N, Y, Specchio_Click},
    {"Capov_Click",      "Capovolgi",              32, 14, 0, Copy::Cattura,    N, Y, N, Y, Capov_Click},
    {"CapovSpec",        "Capovolgi a Specchio",    0, 26, 0, Copy::Cattura,    N, Y, N, Y, CapovSpec},
    // Quarter turns
    {"RotazMeno",        "Rotazione -90°",          0, 24, 0, Copy::CattuVett,  N, N, N, Y, RotazMeno},
    {"RotazPiu",         "Rotazione +90°",          0, 25, 0, Copy::CattuVett,  N, N, N, Y, RotazPiu},
    // Reflections
    {"Sinvert_Click",    "Rifl. Vert. Sinistro",   19,  7, 0, Copy::None,       Y, N, N, Y, Sinvert_Click},
    {"Desvert_Click",    "Rifl. Vert. Destro",     20,  8, 0, Copy::None,       Y, N, N, Y, Desvert_Click},
    {"Super_Click",      "Rifl.o Oriz. Superiore", 22,  9, 0, Copy::None,       Y, N, N, Y, Super_Click},
    {"Infer_Click",      "Rifl. Oriz. Inferiore",  23, 10, 0, Copy::None,       Y, N, N, Y, Infer_Click},
    // Edge zooms
    {"Top_Click",        "Ingr. Top",               6,  0, 0, Copy::Cattura,    Y, Y, N, Y, Top_Click},
    {"Bottom_Click",     "Ingr. Bottom",            7,  0, 0, Copy::Own,        Y, Y, N, Y, Bottom_Click},
    {"Sini_Click",       "Ingr. Sinistro",          8,  0, 0, Copy::Own,        Y, Y, N, Y, Sini_Click},
    {"Destro_Click",     "Ingr. Destro",            9,  0, 0, Copy::Own,        Y, Y, N, Y, Destro_Click},
    // Corner and centre zooms
    {"Sintop_Click",     "Ingr. Top Sinistro",     11,  0, 0, Copy::Own,        Y, Y, N, Y, Sintop_Click},
    {"Destop_Click",     "Ingr. Top Destro",       12,  0, 0, Copy::Own,        Y, Y, N, Y, Destop_Click},
    {"Sinbot_Click",     "Ingr. Bottom Sinistro",  14,  0, 0, Copy::Own,        Y, Y, N, Y, Sinbot_Click},
    {"Desbot_Click",     "Ingr. Bottom Destro",    15,  0, 0, Copy::Own,        Y, Y, N, Y, Desbot_Click},
    {"Incentro_Click",   "Ingr. Centro",           16,  0, 0, Copy::Own,        Y, Y, N, Y, Incentro_Click},
    // Double photo (even-size step, then their own sampled dump)
    {"Vertdop_Click",    "Doppia Foto Verticale",  25, 11, 0, Copy::Own,        Y, Y, N, Y, Vertdop_Click},
    {"Orizdop_Click",    "Doppia Foto Orizzontale",26, 12, 0, Copy::Own,        Y, Y, N, Y, Orizdop_Click},
    // Multifoto (even-size step, then CatturaMez)
    {"Multifoto_Click",  "Multifoto",              33,  3, 0, Copy::Own,        Y, Y, N, Y, Multifoto_Click},
    // Multi step (grid passes before the progress window)
    {"Orizstep_Click",   "Multi Step Orizzontale", 40,  0, 0, Copy::Own,        Y, N, N, Y, Orizstep_Click},
    {"Vertstep_Click",   "Multi Step Verticale",   39,  0, 0, Copy::Own,        Y, N, N, Y, Vertstep_Click},
    {"MultiFotoStep",    "MultiFoto Step",          0, 18, 0, Copy::Own,        Y, N, N, Y, MultiFotoStep},
    // Mixes
    {"MixVert",          "Mix Verticale",           0, 19, 0, Copy::CattuVett,  Y, N, N, Y, MixVert},
    {"MixOriz",          "Mix Orizzontale",         0, 20, 0, Copy::CattuVett,  Y, N, N, Y, MixOriz},
    {"MixMultif",        "Mix Multifoto",           0, 21, 0, Copy::CattuVett,  Y, N, N, Y, MixMultif},
    // Random mini photos and random deformation
    {"MiniRnd_Click",    "Mini Foto Rnd",          37,  1, 0, Copy::None,       Y, N, Y, N, MiniRnd_Click},
    {"MulStepRnd_Click", "Deformazione Casuale",   41,  2, 0, Copy::Own,        Y, N, Y, Y, MulStepRnd_Click},
    // Negative and glass
    {"Negativo",         "Negativo Artistico",      0,  4, 1, Copy::Cattura,    N, Y, N, Y, Negativo},
    {"Vetro",            "Vetro",                   0,  6, 3, Copy::Cattura,    N, Y, N, Y, Vetro},
    // Colour effects
    {"Colorazione",      "Colorazione",             0,  5, 2, Copy::Cattura,    N, Y, N, Y, Colorazione},
    {"ColorRnd",         "Foto Color Rnd",          0, 22, 4, Copy::CattuVett,  N, N, N, Y, ColorRnd},
    {"Forbici",          "Forbici",                 0, 23, 5, Copy::CattuVett,  N, N, N, Y, Forbici},
    // Artistico
    {"ArtUno_Click",     "Artistico 1",            52,  0, 0, Copy::None,       Y, N, N, Y, ArtUno_Click},
    {"ArtDue_Click",     "Artistico 2",            53,  0, 0, Copy::None,       Y, N, N, Y, ArtDue_Click},
    {"ArTre_Click",      "Artistico 3",            54,  0, 0, Copy::None,       Y, N, N, Y, ArTre_Click},
    {"ArtQuat_Click",    "Artistico 4",            55,  0, 0, Copy::None,       Y, N, N, Y, ArtQuat_Click},
    {"ArtCinq_Click",    "Artistico 5",            56,  0, 0, Copy::None,       Y, N, N, Y, ArtCinq_Click},
    {"ArtSei_Click",     "Artistico 6",            57,  0, 0, Copy::None,       Y, N, N, Y, ArtSei_Click},
    // Distorsione (Distorsione 2 captures PixelArray before the progress window)
    {"DisUno_Click",     "Distorsione 1",          43,  0, 0, Copy::None,       Y, N, Y, Y, DisUno_Click},
    {"DisDue_Click",     "Distorsione 2",          44,  0, 0, Copy::Own,        Y, N, Y, Y, DisDue_Click},
    // Empireo and Fantastic
    {"EmpUno_Click",     "Empireo 1",              46,  0, 0, Copy::None,       Y, N, N, Y, EmpUno_Click},
    {"EmpDue_Click",     "Empireo 2",              47,  0, 0, Copy::None,       Y, N, N, Y, EmpDue_Click},
    {"FantUno_Click",    "Fantastic 1",            49,  0, 0, Copy::None,       Y, N, N, Y, FantUno_Click},
    {"FantDue_Click",    "Fantastic 2",            50,  0, 0, Copy::None,       Y, N, N, Y, FantDue_Click},
}};
// clang-format on

}  // namespace

std::span<const EffectDef> effectsTable() {
    return kEffects;
}

const EffectDef* effectByProcedure(std::string_view procedure) {
    for (const EffectDef& e : kEffects)
        if (procedure == e.procedure) return &e;
    return nullptr;
}

const EffectDef* effectByMenuIndex(int index) {
    if (index <= 0) return nullptr;
    for (const EffectDef& e : kEffects)
        if (e.menuIndex == index) return &e;
    return nullptr;
}

const EffectDef* effectByPaletteButton(int button) {
    if (button <= 0) return nullptr;
    for (const EffectDef& e : kEffects)
        if (e.paletteButton == button) return &e;
    return nullptr;
}

const EffectDef* effectByDisplayName(std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const EffectDef& e : kEffects)
        if (QString::compare(QString::fromUtf8(e.displayName), wanted, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

}  // namespace zolvik

/*
 * Holds every effect as one row of a constant table and finds rows by procedure, menu entry or
 * display name. A row pairs the names with the settings the run frame needs (slider slot, copy,
 * flags) and with the function that does the work, so adding an effect means adding a row. Two
 * checks run during compilation and stop the build when menu entries or slider slots are
 * inconsistent. The lookups return pointers into the table, or null when nothing matches, and
 * runProcedure passes the row it finds to runEffect.
 */
#include "effects/EffectsTable.h"

#include <QString>
#include <array>

#include "effects/geometric/Geometric.h"
#include "effects/mosaic/Mosaic.h"
#include "effects/tone/Tone.h"
#include "picture/StoredValues.h"
#include "pipeline/RunFrame.h"
#include "platform/MenuTree.h"

namespace zolvik {

namespace {

using namespace effects;

// Columns: procedure, display name, menu entry, Valori slot, copy, reads
// "elab.ser", re-seeds at start, caption at end, body.
constexpr bool Y = true;
// Y and N fill the three flag columns in the order given above. In the Specchio_Click row, Y, N, Y
// means that it reads the dump, does not re-seed at the start and sets the caption at the end.
constexpr bool N = false;

// clang-format off
constexpr auto kEffects = std::to_array<EffectDef>({
    // Mirror, flip and half turn
    {"Specchio_Click",   "Specchio",               "Specchio",   0, Copy::Cattura,    Y, N, Y, Specchio_Click},
    {"Capov_Click",      "Capovolgi",              "Capov",      0, Copy::Cattura,    Y, N, Y, Capov_Click},
    {"CapovSpec",        "Capovolgi a Specchio",   nullptr,      0, Copy::Cattura,    Y, N, Y, CapovSpec},
    // Quarter turns
    {"RotazMeno",        "Rotazione -90°",         nullptr,      0, Copy::CattuVett,  N, N, Y, RotazMeno},
    {"RotazPiu",         "Rotazione +90°",         nullptr,      0, Copy::CattuVett,  N, N, Y, RotazPiu},
    // Reflections
    {"Sinvert_Click",    "Rifl. Vert. Sinistro",   "Sinvert",    0, Copy::None,       N, N, Y, Sinvert_Click},
    {"Desvert_Click",    "Rifl. Vert. Destro",     "Desvert",    0, Copy::None,       N, N, Y, Desvert_Click},
    {"Super_Click",      "Rifl.o Oriz. Superiore", "Super",      0, Copy::None,       N, N, Y, Super_Click},
    {"Infer_Click",      "Rifl. Oriz. Inferiore",  "Infer",      0, Copy::None,       N, N, Y, Infer_Click},
    // Edge zooms
    {"Top_Click",        "Ingr. Top",              "Top",        0, Copy::Cattura,    Y, N, Y, Top_Click},
    {"Bottom_Click",     "Ingr. Bottom",           "Bottom",     0, Copy::Own,        Y, N, Y, Bottom_Click},
    {"Sini_Click",       "Ingr. Sinistro",         "Sini",       0, Copy::Own,        Y, N, Y, Sini_Click},
    {"Destro_Click",     "Ingr. Destro",           "Destro",     0, Copy::Own,        Y, N, Y, Destro_Click},
    // Corner and centre zooms
    {"Sintop_Click",     "Ingr. Top Sinistro",     "Sintop",     0, Copy::Own,        Y, N, Y, Sintop_Click},
    {"Destop_Click",     "Ingr. Top Destro",       "Destop",     0, Copy::Own,        Y, N, Y, Destop_Click},
    {"Sinbot_Click",     "Ingr. Bottom Sinistro",  "Sinbot",     0, Copy::Own,        Y, N, Y, Sinbot_Click},
    {"Desbot_Click",     "Ingr. Bottom Destro",    "Desbot",     0, Copy::Own,        Y, N, Y, Desbot_Click},
    {"Incentro_Click",   "Ingr. Centro",           "Incentro",   0, Copy::Own,        Y, N, Y, Incentro_Click},
    // Double photo (even-size step, then their own sampled dump)
    {"Vertdop_Click",    "Doppia Foto Verticale",  "Vertdop",    0, Copy::Own,        Y, N, Y, Vertdop_Click},
    {"Orizdop_Click",    "Doppia Foto Orizzontale", "Orizdop",    0, Copy::Own,        Y, N, Y, Orizdop_Click},
    // Multifoto (even-size step, then the dump at odd coordinates)
    {"Multifoto_Click",  "Multifoto",              "Multifoto",  0, Copy::Own,        Y, N, Y, Multifoto_Click},
    // Multi step (grid passes before the progress window)
    {"Orizstep_Click",   "Multi Step Orizzontale", "Orizstep",   0, Copy::Own,        N, N, Y, Orizstep_Click},
    {"Vertstep_Click",   "Multi Step Verticale",   "Vertstep",   0, Copy::Own,        N, N, Y, Vertstep_Click},
    {"MultiFotoStep",    "MultiFoto Step",         nullptr,      0, Copy::Own,        N, N, Y, MultiFotoStep},
    // Mixes
    {"MixVert",          "Mix Verticale",          nullptr,      0, Copy::CattuVett,  N, N, Y, MixVert},
    {"MixOriz",          "Mix Orizzontale",        nullptr,      0, Copy::CattuVett,  N, N, Y, MixOriz},
    {"MixMultif",        "Mix Multifoto",          nullptr,      0, Copy::CattuVett,  N, N, Y, MixMultif},
    // Random mini photos and random deformation
    {"MiniRnd_Click",    "Mini Foto Rnd",          "MiniRnd",    0, Copy::None,       N, Y, N, MiniRnd_Click},
    {"MulStepRnd_Click", "Deformazione Casuale",   "MulStepRnd", 0, Copy::Own,        N, Y, Y, MulStepRnd_Click},
    // Negative and glass
    {"Negativo",         "Negativo Artistico",     nullptr,      1, Copy::Cattura,    Y, N, Y, Negativo},
    {"Vetro",            "Vetro",                  nullptr,      3, Copy::Cattura,    Y, N, Y, Vetro},
    // Colour effects
    {"Colorazione",      "Colorazione",            nullptr,      2, Copy::Cattura,    Y, N, Y, Colorazione},
    {"ColorRnd",         "Foto Color Rnd",         nullptr,      4, Copy::CattuVett,  N, N, Y, ColorRnd},
    {"Forbici",          "Forbici",                nullptr,      5, Copy::CattuVett,  N, N, Y, Forbici},
    // Artistico
    {"ArtUno_Click",     "Artistico 1",            "ArtUno",     0, Copy::None,       N, N, Y, ArtUno_Click},
    {"ArtDue_Click",     "Artistico 2",            "ArtDue",     0, Copy::None,       N, N, Y, ArtDue_Click},
    {"ArTre_Click",      "Artistico 3",            "ArTre",      0, Copy::None,       N, N, Y, ArTre_Click},
    {"ArtQuat_Click",    "Artistico 4",            "ArtQuat",    0, Copy::None,       N, N, Y, ArtQuat_Click},
    {"ArtCinq_Click",    "Artistico 5",            "ArtCinq",    0, Copy::None,       N, N, Y, ArtCinq_Click},
    {"ArtSei_Click",     "Artistico 6",            "ArtSei",     0, Copy::None,       N, N, Y, ArtSei_Click},
    // Distorsione (Distorsione 2 captures PixelArray before the progress window)
    {"DisUno_Click",     "Distorsione 1",          "DisUno",     0, Copy::None,       N, Y, Y, DisUno_Click},
    {"DisDue_Click",     "Distorsione 2",          "DisDue",     0, Copy::Own,        N, Y, Y, DisDue_Click},
    // Empireo and Fantastic
    {"EmpUno_Click",     "Empireo 1",              "EmpUno",     0, Copy::None,       N, N, Y, EmpUno_Click},
    {"EmpDue_Click",     "Empireo 2",              "EmpDue",     0, Copy::None,       N, N, Y, EmpDue_Click},
    {"FantUno_Click",    "Fantastic 1",            "FantUno",    0, Copy::None,       N, N, Y, FantUno_Click},
    {"FantDue_Click",    "Fantastic 2",            "FantDue",    0, Copy::None,       N, N, Y, FantDue_Click},
});
// clang-format on

// Every menu column names an entry of the menu tree, and no two rows name
// the same entry.
constexpr bool menuEntriesExist() {
    // Rows with a null menu, such as CapovSpec, are passed over. Each other row is looked up in
    // the menu tree, where 0 means not found, and then compared with the earlier rows only, which
    // covers every pair once. The string_view makes the comparison one of text; two plain char
    // pointers would be compared by address.
    for (std::size_t i = 0; i < kEffects.size(); ++i) {
        if (!kEffects[i].menu) continue;
        if (menu_tree::find(kEffects[i].menu) == 0) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kEffects[j].menu && std::string_view(kEffects[j].menu) == kEffects[i].menu)
                return false;
    }
    return true;
}
static_assert(menuEntriesExist(),
              "an effect's menu column must name its own entry of the menu tree");

// The parameterised rows hold the stored values' slots 1..kValueSlots, each
// once: a new parameterised effect raises kValueSlots (the stored values'
// file then holds one more line).
constexpr bool slotsTaken() {
    // Counting rows per slot catches both a gap and a duplicate. Negativo, Colorazione, Vetro,
    // ColorRnd and Forbici hold slots 1 to 5 in that order, so raising kValueSlots to 6 without a
    // new row leaves slot 6 with a count of 0 and fails the build.
    for (int slot = 1; slot <= kValueSlots; ++slot) {
        int rows = 0;
        for (const EffectDef& e : kEffects) rows += e.paramSlot == slot ? 1 : 0;
        if (rows != 1) return false;
    }
    // The count above looks only at slots 1..kValueSlots and would miss a row outside them, such
    // as one with slot 7 when there are five. Slot 0 is allowed any number of times: it marks an
    // effect without a stored value.
    for (const EffectDef& e : kEffects)
        if (e.paramSlot < 0 || e.paramSlot > kValueSlots) return false;
    return true;
}
static_assert(slotsTaken(),
              "the parameterised effects must take the slots 1..kValueSlots, each once");

}  // namespace

// The span views the table itself, which has static storage, so it and pointers to its rows stay
// valid for the whole run. Rows come in the order written above.
std::span<const EffectDef> effectsTable() {
    return kEffects;
}

// Walks the table from the top and compares the exact text, case included, so "vetro" does not
// find "Vetro". The build checks do not cover this column: if two rows shared a procedure name,
// the first would be returned.
const EffectDef* effectByProcedure(std::string_view procedure) {
    for (const EffectDef& e : kEffects)
        if (procedure == e.procedure) return &e;
    return nullptr;
}

// The null test must come before the comparison, because comparing a string_view with a null char
// pointer is undefined. Effects without a menu entry, such as RotazPiu, can therefore not be found
// here, only by procedure or display name.
const EffectDef* effectByMenuName(std::string_view name) {
    for (const EffectDef& e : kEffects)
        if (e.menu && name == e.menu) return &e;
    return nullptr;
}

// A name that matches no row does nothing and reports nothing; callers that need to know must look
// the effect up themselves.
void runProcedure(Session& p, std::string_view procedure) {
    if (const EffectDef* e = effectByProcedure(procedure)) runEffect(p, *e);
}

// Display names hold characters outside ASCII, as in "Rotazione -90°", so both sides are decoded
// from UTF-8 before the comparison that ignores case: "vetro" finds "Vetro" here. The length is
// passed along because a string_view need not end in a zero byte. Accents and spaces must still
// match exactly.
const EffectDef* effectByDisplayName(std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const EffectDef& e : kEffects)
        if (QString::compare(QString::fromUtf8(e.displayName), wanted, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

}  // namespace zolvik

#include <gtest/gtest.h>

#include <QFile>
#include <random>
#include <set>

#include "app/MenuTable.h"
#include "effects/EffectsTable.h"
#include "palette/Palette.h"
#include "picture/StoredValues.h"
#include "pipeline/RunFrame.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

using test::TestProgram;

// Each row names at most one menu entry and one palette button, and the
// look-ups lead back to it. A menu entry that an effect names has no
// handler of its own (the effect is what it runs), and every visible entry
// that is neither a title nor a separator does something when clicked.
TEST(EffectsTable, MenuAndPaletteLeadBackToTheirRows) {
    // (The number of rows is held to what the documents state: docs_test.cpp.)
    const auto table = effectsTable();
    ASSERT_FALSE(table.empty());
    for (const EffectDef& def : table) {
        SCOPED_TRACE(def.procedure);
        EXPECT_EQ(effectByProcedure(def.procedure), &def);
        EXPECT_EQ(effectByDisplayName(def.displayName), &def);
        if (def.menu) {
            const int index = menuIndexOf(def);
            ASSERT_NE(index, 0) << "no menu entry named " << def.menu;
            const MenuEntry& entry = menuEntry(index);
            EXPECT_FALSE(entry.title);
            EXPECT_EQ(menuHandler(index), nullptr);
            EXPECT_EQ(menuEffect(index), &def);
        }
        if (paletteButtonOf(def) != 0) {
            EXPECT_EQ(effectByPaletteButton(paletteButtonOf(def)), &def);
        }
    }
    // Every effect button of the palette's own table names an effect.
    for (const PaletteButton& b : paletteButtons()) {
        if (b.n == kPaletteUndo || b.n == kPaletteOrig || b.n == kPaletteRedo) continue;
        EXPECT_NE(effectByPaletteButton(b.n), nullptr) << "SSCommand" << b.n;
    }
    for (const MenuEntry& entry : kMenuTree) {
        SCOPED_TRACE(entry.name);
        const bool separator = std::string_view(entry.caption) == "-";
        const bool hidden =
            !entry.designVisible || (entry.parent != 0 && !menuEntry(entry.parent).designVisible);
        if (entry.title || separator || hidden) {
            EXPECT_EQ(menuEffect(entry.index), nullptr);
            continue;
        }
        EXPECT_TRUE(menuHandler(entry.index) || menuEffect(entry.index)) << "entry does nothing";
    }

    // The palette holds SSCommand1..SSCommand<count>, each once.
    std::set<int> numbers;
    for (const PaletteButton& b : paletteButtons()) numbers.insert(b.n);
    EXPECT_EQ(numbers.size(), paletteButtons().size());
    EXPECT_EQ(static_cast<int>(numbers.size()), paletteButtonCount());
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), paletteButtonCount());
}

// What a run leaves: the pixels and what the frame reports.
struct Outcome {
    std::vector<Color> pixels;
    QString effectName;
    int effectCount = 0;
    int modified = 0;
    int checkedEntry = 0;  // Index of the checked menu entry; 0 none
    int checkedCount = 0;
    int lastMenuId = 0;
    std::size_t messages = 0;
    QString canvasCaption;
    bool dumpLeft = false;
    bool progressLoaded = false;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.effectName.toStdString() << ", count " << o.effectCount << ", modified " << o.modified
        << ", checked " << o.checkedEntry << ", " << o.messages << " messages, caption "
        << o.canvasCaption.toStdString();
}

constexpr int kW = 15, kH = 11;
constexpr std::uint64_t kSeed = 77;
constexpr int kValue = 1234;                      // the parameter, where there is one
constexpr int kSpecchio = menuIndex("Specchio");  // the entry that carries the check mark before

// A fresh program with an opened picture, as the user sees it after "Apri"
// and a first effect from the menu.
std::unique_ptr<TestProgram> openedPicture() {
    auto t = std::make_unique<TestProgram>();
    std::mt19937 gen(5);
    t->loadPixels(kW, kH, test::makePixels(kW, kH, [&](int, int) {
                      return static_cast<Color>(gen() & 0xFFFFFF);
                  }));
    t->p().m.ZoomFactor = 1;
    Abilita(t->p());
    t->p().rnd.setState(kSeed);
    t->p().m.LastMenuId = kSpecchio - 1;
    t->ui.setMenuChecked(kSpecchio, true);
    return t;
}

Outcome outcomeOf(TestProgram& t) {
    Outcome o;
    o.pixels = t.pixels();
    o.effectName = t.p().m.EffectName;
    o.effectCount = t.p().m.EffectCount;
    o.modified = t.p().m.Modified;
    for (int i = 1; i <= kMenuCount; ++i)
        if (t.ui.menuChecked(i)) {
            o.checkedEntry = i;
            ++o.checkedCount;
        }
    o.lastMenuId = t.p().m.LastMenuId;
    o.messages = t.ui.messages.size();
    o.canvasCaption = t.ui.caption(FormId::CanvasWindow);
    o.dumpLeft = QFile::exists(t.p().dumpFile());
    o.progressLoaded = t.ui.isLoaded(FormId::ProgressWindow);
    return o;
}

class EveryEffect : public ::testing::TestWithParam<int> {
  protected:
    const EffectDef& def() const { return effectsTable()[static_cast<std::size_t>(GetParam())]; }

    // The effect run through the frame directly, with its parameter in its
    // Valori slot.
    Outcome direct() const {
        auto t = openedPicture();
        t->p().m.Valori.assign(kValoriSize, 0.0);
        t->p().m.ParamIndex = static_cast<std::int16_t>(def().paramSlot);
        if (def().paramSlot) t->p().m.Valori[static_cast<std::size_t>(def().paramSlot)] = kValue;
        runEffect(t->p(), def());
        return outcomeOf(*t);
    }
};

// Each effect, started the way a user starts it (its menu entry, its palette
// button, the parameter window confirmed with the slider at kValue), gives
// what the frame gives when it runs that effect directly.
TEST_P(EveryEffect, MenuAndPaletteRunTheirEffect) {
    // The frame around it: counted, modified, the dump gone, the progress
    // window closed, the caption naming the effect; a menu effect takes the
    // check mark, a palette-only one leaves it where it was.
    const Outcome expected = direct();
    EXPECT_EQ(expected.effectName, QString::fromUtf8(def().displayName));
    EXPECT_EQ(expected.effectCount, 1);
    EXPECT_EQ(expected.modified, 1);
    EXPECT_EQ(expected.messages, 0u);
    EXPECT_FALSE(expected.dumpLeft);
    EXPECT_FALSE(expected.progressLoaded);
    const int checked = def().menu ? menuIndexOf(def()) : kSpecchio;
    EXPECT_EQ(expected.checkedEntry, checked);
    EXPECT_EQ(expected.checkedCount, 1);
    EXPECT_EQ(expected.lastMenuId, checked - 1);
    if (def().captionAtEnd) {
        EXPECT_TRUE(expected.canvasCaption.startsWith(expected.effectName + QStringLiteral("   ")))
            << expected.canvasCaption.toStdString();
    }
    if (!def().menu && paletteButtonOf(def()) == 0)
        ADD_FAILURE() << "neither on a menu nor on the palette";

    if (def().menu) {
        auto t = openedPicture();
        t->p().menuClicked(menuIndexOf(def()));
        EXPECT_EQ(outcomeOf(*t), expected) << "from the menu";
        EXPECT_EQ(t->pixels(), expected.pixels) << "from the menu";
    }
    if (paletteButtonOf(def()) != 0) {
        auto t = openedPicture();
        bool asked = false;
        t->ui.onShowModal = [&](FormId id) {
            asked = true;
            ASSERT_EQ(id, FormId::ParamWindow);
            EXPECT_EQ(t->ui.caption(id), QString::fromUtf8(def().displayName));
            t->p().sliderChanged(kValue);
            t->p().okClicked(FormId::ParamWindow);
        };
        t->p().paletteClicked(paletteButtonOf(def()));
        EXPECT_EQ(asked, def().paramSlot != 0);
        EXPECT_EQ(outcomeOf(*t), expected) << "from the palette";
        EXPECT_EQ(t->pixels(), expected.pixels) << "from the palette";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryEffect,
                         ::testing::Range(0, static_cast<int>(effectsTable().size())),
                         [](const ::testing::TestParamInfo<int>& test) {
                             return std::string(
                                 effectsTable()[static_cast<std::size_t>(test.param)].procedure);
                         });

}  // namespace
}  // namespace zolvik

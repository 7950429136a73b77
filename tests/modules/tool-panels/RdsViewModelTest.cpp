/*
 * Checks how RDS updates and constellation blocks travel from the display router through the pane
 * to the view. The router passes on what the selected source sends; the pane turns each update
 * into a text and a raised name, and the view shows the texts, or a shade with at most one
 * message. Most tests inject updates at the router, so no decoder is involved, while the state of
 * the source is set on the fake device.
 */
#include "modules/tool-panels/RdsViewModel.h"
#include "modules/tool-panels/RdsView.h"

#include "ToolPanelsTestSupport.h"
#include "modules/tool-panels/Constellation.h"

#include <QLabel>
#include <QSignalSpy>

using Demod = ITessaroBackend::Demodulator;
using Update = ITessaroBackend::RdsUpdateType;

namespace {

// Attaches a pane to the primary source and offers Send, whose defaults let each test name just
// the arguments its update type uses.
class RdsPane : public ToolPanes
{
protected:
    void SetUp() override
    {
        ToolPanes::SetUp();
        pane.SetModuleController(&modules);
    }

    // An update of the primary source as the engine's callback hands it on.
    void Send(Update type, std::uint16_t pi = 0, const QString& ps = {}, const QString& text = {},
              const QString& pty = {}, bool isA = true)
    {
        // The source's address goes along because the router serves several sources and the pane
        // must hear the selected one alone.
        router.RdsUpdateReady(&primary, type, pi, ps, text, pty, isA);
    }

    RdsViewModel pane;
};

} // namespace

TEST_F(RdsPane, ThePiCodeReadsInDecimalAndHexadecimal)
{
    // Zero means no code and gives an empty text. Others read as decimal, then upper-case
    // hexadecimal without leading zeros: 0x00AB is 171 and gives "171 (AB)".
    for (const auto& [pi, text] : {std::pair<std::uint16_t, const char*>{0, ""},
                                   {0xD3C2, "54210 (D3C2)"},
                                   {0x00AB, "171 (AB)"},
                                   {0xFFFF, "65535 (FFFF)"},
                                   {1, "1 (1)"}}) {
        Send(Update::PiCode, pi);
        EXPECT_EQ(pane.PiCode(), text) << pi;
    }
}

TEST_F(RdsPane, EachUpdateSetsItsFieldVerbatimAndIsAnnouncedEvenUnchanged)
{
    auto raised = Follow(pane);
    // Only the argument of the update's type is read.
    Send(Update::Ps, 0x1234, QStringLiteral("ORVANTA "), QStringLiteral("ignored"), QStringLiteral("ignored"));
    // The same text again: the name is still raised, so the list below holds PsText twice.
    Send(Update::Ps, 0x1234, QStringLiteral("ORVANTA "));
    // The last argument picks the line, false for B and true for A. Tabs, control characters and
    // markup must come through untouched.
    Send(Update::RadioText, 0, {}, QStringLiteral("line\tB\x01 <b>x</b>"), {}, false);
    Send(Update::RadioText, 0, {}, QStringLiteral("  line A  "), {}, true);
    Send(Update::Pty, 0, {}, {}, QStringLiteral("Pop Music"));
    EXPECT_EQ(*raised, QStringList({"PsText", "PsText", "RadioTextB", "RadioTextA", "ProgramTypeText"}));
    EXPECT_EQ(pane.PsText(), "ORVANTA ");
    EXPECT_EQ(pane.RadioTextB(), QStringLiteral("line\tB\x01 <b>x</b>"));
    EXPECT_EQ(pane.RadioTextA(), "  line A  ");
    EXPECT_EQ(pane.ProgramTypeText(), "Pop Music");
    // The PS updates carried 0x1234 as their code, yet the code stays empty because their type
    // does not concern it.
    EXPECT_EQ(pane.PiCode(), "");

    // A PS longer or shorter than eight characters is kept as it came too.
    Send(Update::Ps, 0, QStringLiteral("TOO LONG NAME"));
    EXPECT_EQ(pane.PsText(), "TOO LONG NAME");
    Send(Update::Ps, 0, QStringLiteral("AB"));
    EXPECT_EQ(pane.PsText(), "AB");

    // An unknown type changes and raises nothing.
    raised->clear();
    Send(static_cast<Update>(7), 0x1111, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"));
    EXPECT_TRUE(raised->isEmpty());
    EXPECT_EQ(pane.PsText(), "AB");
}

TEST_F(RdsPane, AResetEmptiesEveryFieldAndRaisesTheFiveNamesInOrder)
{
    // Every field is filled first, so that an empty text afterwards can only come from the reset.
    Send(Update::PiCode, 0xD3C2);
    Send(Update::Ps, 0, QStringLiteral("ORVANTA "));
    Send(Update::RadioText, 0, {}, QStringLiteral("A"), {}, true);
    Send(Update::RadioText, 0, {}, QStringLiteral("B"), {}, false);
    Send(Update::Pty, 0, {}, {}, QStringLiteral("News"));
    auto raised = Follow(pane);
    Send(Update::Reset);
    // The order is that of the pane, not the order in which the fields were filled: program type
    // comes last, after both radio texts.
    EXPECT_EQ(*raised, QStringList({"PiCode", "PsText", "RadioTextA", "RadioTextB", "ProgramTypeText"}));
    for (const QString& text :
         {pane.PiCode(), pane.PsText(), pane.RadioTextA(), pane.RadioTextB(), pane.ProgramTypeText()})
        EXPECT_EQ(text, "");
}

TEST_F(RdsPane, OnlyTheSelectedSourceSpeaksAndASwitchKeepsTheTexts)
{
    FakeRadioDeviceController other(DeviceIdentifier::Secondary);
    router.RegisterSource(other.DisplayName(), &other);
    Send(Update::Ps, 0, QStringLiteral("FIRST"));
    // Registered but not selected, this source is not heard.
    router.RdsUpdateReady(&other, Update::Ps, 0, QStringLiteral("OTHER"), {}, {}, true);
    EXPECT_EQ(pane.PsText(), "FIRST");
    router.SelectSource(other.DisplayName());
    // Selecting a source clears nothing; the old text stays until the new source sends its own.
    EXPECT_EQ(pane.PsText(), "FIRST");
    router.RdsUpdateReady(&other, Update::Ps, 0, QStringLiteral("OTHER"), {}, {}, true);
    EXPECT_EQ(pane.PsText(), "OTHER");
}

TEST_F(RdsPane, ADemodulatorChangeAnnouncesTheAvailabilityToo)
{
    auto raised = Follow(pane);
    primary.SetDemodulator(Demod::WFM);
    // Availability depends on the demodulator, so a view bound to it has to be told in the same
    // step. It holds for WFM and not for NFM.
    EXPECT_EQ(*raised, QStringList({"Demodulator", "RdsAvailable"}));
    EXPECT_TRUE(pane.RdsAvailable());
    primary.SetDemodulator(Demod::NFM);
    EXPECT_FALSE(pane.RdsAvailable());
}

TEST_F(RdsPane, ConstellationBlocksGoOnEmptyOnesToo)
{
    QSignalSpy blocks(&pane, &RdsViewModel::RdsConstellationAvailable);
    router.RdsConstellationPointsReady(&primary, {1e-7f, 2e-7f});
    router.RdsConstellationPointsReady(&primary, {});
    // The pane does not filter: the empty block is passed on as well, and it is the plot that
    // ignores it. The assertion stops the test before a missing block is indexed.
    ASSERT_EQ(blocks.count(), 2);
    EXPECT_EQ(blocks.at(0).at(0).value<std::vector<float>>(), (std::vector<float>{1e-7f, 2e-7f}));
}

TEST_F(RdsPane, AGonePaneHearsNothingMore)
{
    auto gone = std::make_unique<RdsViewModel>();
    gone->SetModuleController(&modules);
    gone.reset();
    // Three separate paths are tried after the pane is gone: a text update, a constellation block
    // and a property of the source. A connection left on one of them would reach a destroyed
    // object.
    Send(Update::Ps, 0, QStringLiteral("AFTER"));
    router.RdsConstellationPointsReady(&primary, {0.0f, 0.0f});
    primary.SetStarted(true);
    EXPECT_EQ(pane.PsText(), "AFTER");
}

TEST_F(RdsPane, TheViewShowsTheValuesOnlyForAStartedWfmSourceWithItsDecoderOn)
{
    Themed();
    RdsView view(&pane);
    view.show();
    // The values need all three conditions. A stopped source is shaded without a message, and when
    // both the decoder is off and the demodulator is wrong, as in the fifth row, the decoder is
    // what gets reported.
    const struct
    {
        bool started, decoder;
        Demod demodulator;
        bool values, shade;
        const char* message; // "" for none
    } cases[] = {
        {false, true, Demod::WFM, false, true, ""},
        {false, false, Demod::NFM, false, true, ""},
        {true, false, Demod::WFM, false, true, "RDS decoder is disabled"},
        {true, true, Demod::NFM, false, true, "RDS is unavailable"},
        {true, false, Demod::NFM, false, true, "RDS decoder is disabled"},
        {true, true, Demod::WFM, true, false, ""},
    };
    for (const auto& c : cases) {
        primary.SetStarted(c.started);
        primary.SetRdsDecoderEnable(c.decoder);
        primary.SetDemodulator(c.demodulator);
        const std::string what =
            std::to_string(c.started) + std::to_string(c.decoder) + std::to_string(static_cast<int>(c.demodulator));
        EXPECT_EQ(!view.PsText()->isHidden(), c.values) << what;
        EXPECT_EQ(!view.RadioTextB()->isHidden(), c.values) << what;
        EXPECT_EQ(!view.DimmingOverlay()->isHidden(), c.shade) << what;
        const QString message = !view.DecoderDisabledMessage()->isHidden() ? "RDS decoder is disabled"
                                : !view.UnavailableMessage()->isHidden()   ? "RDS is unavailable"
                                                                           : "";
        EXPECT_EQ(message, c.message) << what;
    }
    // The loop compares words chosen by the test itself according to which message is visible; the
    // wording in the view is checked here.
    EXPECT_EQ(view.DecoderDisabledMessage()->findChild<QLabel*>()->text(), "RDS decoder is disabled");
    EXPECT_EQ(view.UnavailableMessage()->findChild<QLabel*>()->text(), "RDS is unavailable");
}

TEST_F(RdsPane, TextsFromTheAirAreShownAsPlainText)
{
    Themed();
    RdsView view(&pane);
    Send(Update::PiCode, 0xD3C2);
    Send(Update::Ps, 0, QStringLiteral("<i>PS</i>"));
    Send(Update::RadioText, 0, {}, QStringLiteral("<b>x</b>"), {}, true);
    Send(Update::RadioText, 0, {}, QStringLiteral("<a href=\"file:///\">link</a>"), {}, false);
    Send(Update::Pty, 0, {}, {}, QStringLiteral("<h1>News</h1>"));
    EXPECT_EQ(view.PiCodeText()->text(), "54210 (D3C2)");
    EXPECT_EQ(view.RadioTextA()->text(), "<b>x</b>");
    EXPECT_EQ(view.RadioTextB()->text(), "<a href=\"file:///\">link</a>");
    EXPECT_EQ(view.PsText()->text(), "<i>PS</i>");
    EXPECT_EQ(view.ProgramTypeText()->text(), "<h1>News</h1>");
    // text() returns the string as it was set even when the label renders it as markup, so the
    // checks above cannot tell the two apart. A QLabel left on its default format would interpret
    // these tags; the plain format is what keeps them literal.
    for (QLabel* label :
         {view.PiCodeText(), view.PsText(), view.ProgramTypeText(), view.RadioTextA(), view.RadioTextB()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);

    // The constellation's blocks reach the plot.
    router.RdsConstellationPointsReady(&primary, {5e-7f, -5e-7f, 1e-7f, 1e-7f});
    EXPECT_EQ(view.RdsConstellation()->Points(), (std::vector<float>{5e-7f, -5e-7f, 1e-7f, 1e-7f}));
}

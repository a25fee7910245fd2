#include "CPictureButton.h"

#include "TestArt.h"
#include "WidgetTestSupport.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using tanvel::CPictureButton;
using namespace widgettest;

namespace {

constexpr QRgb kBackIn = 0xff806000;
constexpr QRgb kBackOut = 0xff008060;
constexpr QRgb kTextIn = 0xffffff00;
constexpr QRgb kTextOut = 0xff00ffff;
const QRect kButtonRect(20, 30, 40, 20);
// Faces are 20 x 10, centred in the 40 x 20 button when it has no caption.
const QPoint kFaceCentre(20, 10);
const QPoint kBackgroundSpot(5, 10);

class PictureButton : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ShowActive(&m_window)); }

    // A flat button with red (first) and blue (second) faces and the test's colours.
    CPictureButton *Make(CPictureButton::Mode mode = CPictureButton::Mode::Push)
    {
        auto *button = new CPictureButton(&m_window, mode);
        button->setObjectName(QStringLiteral("1046"));
        button->setGeometry(kButtonRect);
        button->SetColor(CPictureButton::BackIn, QColor::fromRgb(kBackIn));
        button->SetColor(CPictureButton::BackOut, QColor::fromRgb(kBackOut));
        button->SetColor(CPictureButton::TextIn, QColor::fromRgb(kTextIn));
        button->SetColor(CPictureButton::TextOut, QColor::fromRgb(kTextOut));
        EXPECT_EQ(button->SetBitmaps(art::kRed, Qt::white, art::kBlue, Qt::white), 0);
        button->show();
        return button;
    }

    static void Enter(QWidget *button, QPoint at = QPoint(5, 5))
    {
        QEnterEvent event(at, button->mapTo(button->window(), at), button->mapToGlobal(at));
        QCoreApplication::sendEvent(button, &event);
    }

    static void Move(QWidget *button, QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
    }

    Backdrop m_window;
};

TEST_F(PictureButton, NewButtonIsFlatWithBorderAndOpaque)
{
    CPictureButton button;
    EXPECT_TRUE(button.isFlat());
    EXPECT_TRUE(button.IsDrawBorder());
    EXPECT_FALSE(button.IsDrawTransparent());
    EXPECT_FALSE(button.isCheckable());
    EXPECT_TRUE(CPictureButton(nullptr, CPictureButton::Mode::CheckBox).isCheckable());
    // Without faces or caption it paints its background colour and nothing else.
    button.resize(30, 20);
    button.SetColor(CPictureButton::BackOut, QColor::fromRgb(kBackOut));
    const QImage shot = Shot(&button);
    for (const QPoint p : {QPoint(0, 0), QPoint(15, 10), QPoint(29, 19)})
        EXPECT_EQ(At(shot, p), Rgb(kBackOut));
}

struct StateCase {
    const char *name;
    CPictureButton::Mode mode;
    bool hovered;
    bool down;
    bool checked;
    QRgb face;
    QRgb back;
};

void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class PictureButtonState : public PictureButton, public testing::WithParamInterface<StateCase> {};

TEST_P(PictureButtonState, ChoosesFaceAndBackground)
{
    const StateCase &c = GetParam();
    CPictureButton *button = Make(c.mode);
    if (c.hovered)
        Enter(button);
    if (c.down)
        button->setDown(true);
    if (c.checked)
        button->setChecked(true);
    const QImage shot = Shot(button);
    EXPECT_EQ(At(shot, kFaceCentre), Rgb(c.face));
    EXPECT_EQ(At(shot, kBackgroundSpot), Rgb(c.back));
}

using Mode = CPictureButton::Mode;
INSTANTIATE_TEST_SUITE_P(
    All, PictureButtonState,
    testing::Values(
        StateCase{"PushIdle", Mode::Push, false, false, false, art::kBlueColor, kBackOut},
        StateCase{"PushHovered", Mode::Push, true, false, false, art::kRedColor, kBackIn},
        StateCase{"PushDown", Mode::Push, false, true, false, art::kRedColor, kBackIn},
        StateCase{"CheckIdle", Mode::CheckBox, false, false, false, art::kBlueColor, kBackOut},
        // In check-box mode the face follows the checked state alone; the colours follow the pointer.
        StateCase{"CheckHovered", Mode::CheckBox, true, false, false, art::kBlueColor, kBackIn},
        StateCase{"CheckChecked", Mode::CheckBox, false, false, true, art::kRedColor, kBackIn},
        StateCase{"CheckCheckedHovered", Mode::CheckBox, true, false, true, art::kRedColor, kBackIn}),
    [](const testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

TEST_F(PictureButton, WithoutSecondFaceShowsFirstInEveryState)
{
    CPictureButton *button = Make();
    ASSERT_EQ(button->SetBitmaps(art::kRed, Qt::white, 0, Qt::white), 0);
    EXPECT_EQ(At(Shot(button), kFaceCentre), Rgb(art::kRedColor));
    Enter(button);
    EXPECT_EQ(At(Shot(button), kFaceCentre), Rgb(art::kRedColor));
}

TEST_F(PictureButton, PushedContentsMoveOnePixelButCheckedDoNot)
{
    // With a caption the face sits 3 pixels from the left edge, centred vertically (rows 5..14).
    struct Case {
        const char *name;
        Mode mode;
        bool pressed;
        QRgb atColumn3;
        QRgb atColumn4;
    };
    const Case cases[] = {
        {"push up", Mode::Push, false, art::kBlueColor, art::kBlueColor},
        {"push down", Mode::Push, true, kBackIn, art::kRedColor},
        {"checked", Mode::CheckBox, true, art::kRedColor, art::kRedColor},
    };
    for (const Case &c : cases) {
        CPictureButton *button = Make(c.mode);
        button->setText(QStringLiteral("M"));
        if (c.mode == Mode::Push)
            button->setDown(c.pressed);
        else
            button->setChecked(c.pressed);
        const QImage shot = Shot(button);
        EXPECT_EQ(At(shot, 2, 10), Rgb(c.pressed ? kBackIn : kBackOut)) << c.name;
        EXPECT_EQ(At(shot, 3, 10), Rgb(c.atColumn3)) << c.name;
        EXPECT_EQ(At(shot, 4, 10), Rgb(c.atColumn4)) << c.name;
        delete button;
    }
}

TEST_F(PictureButton, DisabledFaceIsGrey)
{
    CPictureButton *button = Make();
    button->setEnabled(false);
    const QRgb face = Shot(button).pixel(kFaceCentre);
    EXPECT_EQ(qRed(face), qGreen(face)) << Rgb(face);
    EXPECT_EQ(qGreen(face), qBlue(face)) << Rgb(face);
}

TEST_F(PictureButton, TransparentColourShowsTheBackground)
{
    CPictureButton *button = Make();
    // Every pixel of the white face is white: nothing of it is drawn.
    ASSERT_EQ(button->SetBitmaps(art::kWhite, Qt::white, 0, Qt::white), 0);
    EXPECT_EQ(At(Shot(button), kFaceCentre), Rgb(kBackOut));
    button->SetDrawTransparent();
    EXPECT_EQ(At(Shot(&m_window), kButtonRect.topLeft() + kFaceCentre), Rgb(kBackdropColor));

    // Only the transparent colour is left out: the ring's border goes, its core stays.
    ASSERT_EQ(button->SetBitmaps(art::kRing, QColor::fromRgb(art::kRingKey), 0, Qt::white), 0);
    const QImage shot = Shot(&m_window);
    const QPoint face = kButtonRect.topLeft() + QPoint(10, 5); // the face's top-left corner
    EXPECT_EQ(At(shot, face), Rgb(kBackdropColor));
    EXPECT_EQ(At(shot, face + QPoint(1, 1)), Rgb(kBackdropColor));
    EXPECT_EQ(At(shot, face + QPoint(2, 2)), Rgb(art::kRingColor));
    EXPECT_EQ(At(shot, face + QPoint(10, 5)), Rgb(art::kRingColor));
}

TEST_F(PictureButton, SetBitmapsResults)
{
    struct Case {
        int first;
        int second;
        int result;
        QRgb idleFace; // at the face's centre, pointer away
    };
    const Case cases[] = {
        {art::kRed, art::kBlue, 0, art::kBlueColor},
        {art::kRed, 0, 0, art::kRedColor},
        {art::kMissing, art::kBlue, 1, kBackOut},
        // A good first face is dropped too when the second fails.
        {art::kRed, art::kMissing, 1, kBackOut},
        {0, 0, 1, kBackOut},
    };
    for (const Case &c : cases) {
        CPictureButton *button = Make(); // starts with both faces set
        EXPECT_EQ(button->SetBitmaps(c.first, Qt::white, c.second, Qt::white), c.result)
            << c.first << "/" << c.second;
        EXPECT_EQ(At(Shot(button), kFaceCentre), Rgb(c.idleFace)) << c.first << "/" << c.second;
        delete button;
    }
}

TEST_F(PictureButton, SetColorIndexOutOfRangeChangesNothing)
{
    CPictureButton *button = Make();
    std::vector<QColor> before;
    for (int i = 0; i < CPictureButton::kColorCount; ++i)
        before.push_back(button->GetColor(i));
    const QImage shotBefore = Shot(button);

    for (int index : {6, 7, 255, -1}) {
        EXPECT_EQ(button->SetColor(index, Qt::red), 3) << index;
        for (int i = 0; i < CPictureButton::kColorCount; ++i)
            EXPECT_EQ(button->GetColor(i), before[static_cast<size_t>(i)]) << index << " slot " << i;
    }
    EXPECT_EQ(Shot(button), shotBefore);

    for (int index = 0; index < CPictureButton::kColorCount; ++index) {
        const QColor colour(10 * index, 20, 30);
        EXPECT_EQ(button->SetColor(index, colour), 0) << index;
        EXPECT_EQ(button->GetColor(index), colour) << index;
    }
}

TEST_F(PictureButton, CaptionColourFollowsThePointer)
{
    CPictureButton *button = Make();
    ASSERT_EQ(button->SetBitmaps(art::kWhite, Qt::white, 0, Qt::white), 0);
    QFont font = button->font();
    font.setPixelSize(16);
    font.setBold(true);
    button->setFont(font);
    button->setText(QStringLiteral("MM"));

    const auto colours = [&] {
        const QImage shot = Shot(button);
        bool in = false;
        bool out = false;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                in = in || shot.pixel(x, y) == kTextIn;
                out = out || shot.pixel(x, y) == kTextOut;
            }
        return std::pair{in, out};
    };
    EXPECT_EQ(colours(), std::pair(false, true));
    Enter(button);
    EXPECT_EQ(colours(), std::pair(true, false));
    button->setText(QString());
    EXPECT_EQ(colours(), std::pair(false, false));
}

TEST_F(PictureButton, Edges)
{
    const QPalette pal = m_window.palette();
    struct Case {
        const char *name;
        bool flat;
        bool drawBorder;
        bool hovered;
        bool down;
        bool isDefault;
        QRgb topLeft;
        QRgb bottomRight;
    };
    const QRgb light = pal.color(QPalette::Light).rgb();
    const QRgb dark = pal.color(QPalette::Dark).rgb();
    const QRgb shadow = pal.color(QPalette::Shadow).rgb();
    const QRgb black = qRgb(0, 0, 0);
    const Case cases[] = {
        {"flat idle", true, true, false, false, false, kBackOut, kBackOut},
        {"flat hovered", true, true, true, false, false, light, dark},
        {"flat pressed", true, true, false, true, false, dark, light},
        {"flat hovered, border off", true, false, true, false, false, kBackIn, kBackIn},
        {"raised", false, true, false, false, false, light, shadow},
        {"raised pressed", false, true, false, true, false, dark, dark},
        {"raised default", false, true, false, false, true, black, black},
    };
    for (const Case &c : cases) {
        CPictureButton *button = Make();
        button->setFlat(c.flat);
        button->SetDrawBorder(c.drawBorder);
        button->setDefault(c.isDefault);
        if (c.hovered)
            Enter(button);
        button->setDown(c.down);
        const QImage shot = Shot(button);
        EXPECT_EQ(At(shot, 0, 0), Rgb(c.topLeft)) << c.name;
        EXPECT_EQ(At(shot, shot.width() - 1, shot.height() - 1), Rgb(c.bottomRight)) << c.name;
        delete button;
    }
}

TEST_F(PictureButton, HoverFollowsPointerAndFocus)
{
    enum Step { EnterIt, LeaveIt, MoveInside, MoveOutside, FocusIt, FocusOther };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        bool hovered;
    };
    const std::vector<Case> cases = {
        {"enter", {EnterIt}, true},
        {"enter, leave", {EnterIt, LeaveIt}, false},
        {"move inside", {MoveInside}, true},
        {"enter, move outside", {EnterIt, MoveOutside}, false},
        {"focused, enter, focus lost", {FocusIt, EnterIt, FocusOther}, false},
    };
    for (const Case &c : cases) {
        CPictureButton *button = Make();
        CPictureButton *other = Make();
        other->move(100, 30);
        for (Step step : c.steps) {
            switch (step) {
            case EnterIt: Enter(button); break;
            case LeaveIt: {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(button, &leave);
                break;
            }
            case MoveInside: Move(button, QPoint(10, 10)); break;
            case MoveOutside: Move(button, QPoint(50, 10)); break;
            case FocusIt: button->setFocus(); break;
            case FocusOther: other->setFocus(); break;
            }
        }
        EXPECT_EQ(button->IsHovered(), c.hovered) << c.name;
        EXPECT_EQ(At(Shot(button), kFaceCentre), Rgb(c.hovered ? art::kRedColor : art::kBlueColor)) << c.name;
        delete button;
        delete other;
    }
}

// Reached with Tab, a flat button with faces wears a gold ring inside its face; focus given by the
// mouse, or no focus, shows none. The face (20 x 10) stands at (10, 5) in the button, the ring's top
// edge two pixels wide on its rows 7 and 8.
TEST_F(PictureButton, KeyboardFocusShowsAGoldRing)
{
    const std::string ring = Rgb(CPictureButton::FocusColor().rgb());
    const QPoint onRing(20, 8);
    enum How { Tab, Backtab, Click, TabAway };
    struct Case {
        const char *name;
        How how;
        bool shown;
    };
    const Case cases[] = {
        {"Tab to it", Tab, true},
        {"Shift+Tab to it", Backtab, true},
        {"clicked", Click, false},
        {"Tab away from it", TabAway, false},
    };
    for (const Case &c : cases) {
        CPictureButton *button = Make();
        CPictureButton *other = Make();
        other->move(100, 30);
        // The two buttons are the window's whole focus chain: Tab from one reaches the other.
        switch (c.how) {
        case Tab: other->setFocus(); QTest::keyClick(other, Qt::Key_Tab); break;
        case Backtab: other->setFocus(); QTest::keyClick(other, Qt::Key_Backtab); break;
        case Click: QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2)); break;
        case TabAway: button->setFocus(); QTest::keyClick(button, Qt::Key_Tab); break;
        }
        ASSERT_EQ(button->hasFocus(), c.how != TabAway) << c.name;
        QTest::mouseMove(&m_window, QPoint(190, 110)); // off the button: its second face
        const QImage shot = Shot(button);
        EXPECT_EQ(At(shot, onRing) == ring, c.shown) << c.name << ": " << At(shot, onRing);
        // The face's middle is left as it is.
        EXPECT_EQ(At(shot, kFaceCentre), Rgb(art::kBlueColor)) << c.name;
        delete button;
        delete other;
    }
}

TEST_F(PictureButton, NoHoverWhileItsWindowIsInactive)
{
    CPictureButton *button = Make();
    Backdrop elsewhere;
    ASSERT_TRUE(ShowActive(&elsewhere));
    ASSERT_FALSE(button->isActiveWindow());
    Enter(button);
    Move(button, QPoint(10, 10));
    EXPECT_FALSE(button->IsHovered());
}

TEST_F(PictureButton, ClickTogglesInCheckBoxModeAndSignals)
{
    for (Mode mode : {Mode::Push, Mode::CheckBox}) {
        CPictureButton *button = Make(mode);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        std::vector<bool> checkedAfter;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            checkedAfter.push_back(button->isChecked());
        }
        const bool box = mode == Mode::CheckBox;
        EXPECT_EQ(clicked.count(), 3) << box;
        const std::vector<bool> expected = box ? std::vector{true, false, true} : std::vector{false, false, false};
        EXPECT_EQ(checkedAfter, expected) << box;
        EXPECT_TRUE(button->hasFocus()) << box;
        // Checked shows the first face even once the pointer has gone.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_EQ(At(Shot(button), kFaceCentre), Rgb(box ? art::kRedColor : art::kBlueColor)) << box;
        delete button;
    }
}

TEST_F(PictureButton, TransparentBackgroundIsCapturedOnceUntilAskedAgain)
{
    constexpr QRgb kFirst = 0xff112233;
    constexpr QRgb kSecond = 0xff445566;
    constexpr QRgb kThird = 0xff778899;
    CPictureButton *button = Make();
    button->SetBitmaps(art::kWhite, Qt::white, 0, Qt::white);
    const QPoint spot = kButtonRect.topLeft() + kFaceCentre;

    m_window.SetColour(kFirst);
    button->SetDrawTransparent();
    EXPECT_EQ(At(Shot(&m_window), spot), Rgb(kFirst));

    // The parent changes: the button keeps what it captured.
    m_window.SetColour(kSecond);
    EXPECT_EQ(At(Shot(&m_window), spot), Rgb(kFirst));
    EXPECT_EQ(At(Shot(&m_window), 5, 5), Rgb(kSecond));

    button->SetDrawTransparent();
    EXPECT_EQ(At(Shot(&m_window), spot), Rgb(kSecond));

    // A button moved elsewhere takes the background of its new place.
    m_window.SetColour(kThird);
    button->move(kButtonRect.topLeft() + QPoint(50, 0));
    EXPECT_EQ(At(Shot(&m_window), spot + QPoint(50, 0)), Rgb(kThird));
}

TEST_F(PictureButton, TransparentBackgroundIsTheParentsOwnArea)
{
    // A parent whose left and right halves differ: the button shows what lies under it.
    class Halves : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(0, 0, width() / 2, height(), QColor(0xff, 0, 0));
            p.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor(0, 0, 0xff));
        }
    } halves;
    halves.resize(200, 100);
    auto *button = new CPictureButton(&halves);
    button->setGeometry(80, 10, 40, 20); // straddles the middle at x = 100
    button->SetDrawTransparent();
    halves.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&halves));
    // As painted on screen, and as rendered into an image.
    for (const QImage &shot : {OnScreen(&halves, button->geometry()), Shot(button)}) {
        EXPECT_EQ(At(shot, 19, 10), "#ff0000");
        EXPECT_EQ(At(shot, 20, 10), "#0000ff");
    }
}

} // namespace

// The face the controls are drawn in, on three kinds of machine: with
// WenQuanYi (what the program's packages install), with another Chinese
// face only, and with none. ctest runs each group under the fontconfig
// configuration of tests/data/fontconfig/ that makes that machine.
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/about_window.h"
#include "app/chinese_font.h"
#include "editor_fixture.h"

namespace morvane {
namespace {

#ifdef _WIN32
// Windows draws Chinese in a face of its own choosing (font linking), so the
// program leaves the font alone there, and the machines are fontconfig's.
class NotOnWindows : public ::testing::Environment {
  void SetUp() override {
    GTEST_SKIP() << "the face is Windows' own choice; these machines are fontconfig configurations";
  }
};
::testing::Environment* const notOnWindows = ::testing::AddGlobalTestEnvironment(new NotOnWindows);
#endif

QString face() { return QApplication::font().families().value(0); }

QStringList chineseFaces() { return QFontDatabase::families(QFontDatabase::SimplifiedChinese); }

// What choosing the face says on standard error.
std::string noticeOfInstall() {
  ::testing::internal::CaptureStderr();
  installChineseFont();
  return ::testing::internal::GetCapturedStderr();
}

TEST(WithWenQuanYi, ControlsAreDrawnInItAndStartUpSaysNothing) {
  EXPECT_EQ(noticeOfInstall(), "");
  EXPECT_EQ(face(), QStringLiteral("WenQuanYi Micro Hei"));
}

TEST(WithFallbackFace, ControlsAreDrawnInAnotherChineseFaceAndStartUpSaysNothing) {
  ASSERT_FALSE(chineseFaces().contains(QStringLiteral("WenQuanYi Micro Hei")))
      << "the fontconfig configuration left WenQuanYi in";
  ASSERT_FALSE(chineseFaces().isEmpty()) << "no other Chinese face installed (fonts-arphic-uming)";
  EXPECT_EQ(noticeOfInstall(), "");
  EXPECT_TRUE(chineseFaces().contains(face())) << face().toStdString();
}

TEST(WithoutChineseFace, StartUpNamesThePackageInOneLine) {
  ASSERT_TRUE(chineseFaces().isEmpty()) << "the fontconfig configuration left "
                                        << chineseFaces().join(u',').toStdString();
  const std::string notice = noticeOfInstall();
  EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
  EXPECT_EQ(notice.back(), '\n');
  EXPECT_NE(notice.find("fonts-wqy-microhei"), std::string::npos) << notice;
}

// --- captions -----------------------------------------------------------

// A caption, the room its control gives it, and the size it takes there.
struct Caption {
  QString control, text;
  QRect room;
  QSize need;
  bool fits() const { return need.width() <= room.width() && need.height() <= room.height(); }
};

// The part of `widget` that its window shows, in its own coordinates; the
// whole widget when none is shown (a control placed outside the window).
QRect shownPart(const QWidget& widget, QRect rect) {
  QRect shown = rect;
  for (const QWidget* w = &widget; w && !w->isWindow(); w = w->parentWidget())
    shown &= QRect(widget.mapFrom(w->parentWidget(), QPoint(0, 0)), w->parentWidget()->size());
  return shown.isEmpty() ? rect : shown;
}

// The size of a caption's ink, laid out as its control lays it out: the
// width of its widest line; the height from the first line's top to the
// lowest ink of the last line, whose empty space below the baseline may be
// cut without cutting a letter.
QSize inkSize(const QWidget& widget, const QString& text, int width, bool wrap) {
  QTextLayout layout(text, widget.font());
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  int widest = 0, lines = 0;
  QString last;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrap ? width : 1e6);
    widest = std::max(widest, qCeil(line.naturalTextWidth()));
    last = text.mid(line.textStart(), line.textLength());
    ++lines;
  }
  layout.endLayout();
  const QFontMetrics metrics = widget.fontMetrics();
  const int below = std::max(0, metrics.tightBoundingRect(last.trimmed()).bottom() + 1);
  return QSize(widest, (lines - 1) * metrics.lineSpacing() + metrics.ascent() + below);
}

// Every caption of the window's buttons, labels and group boxes.
std::vector<Caption> captions(const QWidget& window) {
  std::vector<Caption> all;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    widget->ensurePolished();
    QStyle* style = widget->style();
    Caption c{widget->objectName(), {}, {}, {}};
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = c.text = button->text();
      const QStyle::SubElement contents = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                              : QStyle::SE_PushButtonContents;
      c.room = style->subElementRect(contents, &option, button);
      c.need = inkSize(*button, c.text, c.room.width(), false);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      c.room = label->contentsRect();
      if (label->textFormat() == Qt::RichText) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        c.text = document.toPlainText();
        c.need = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
      } else {
        c.text = label->text();
        c.need = inkSize(*label, c.text, c.room.width(), label->wordWrap());
      }
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      QStyleOptionGroupBox option;
      option.initFrom(box);
      option.text = c.text = box->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      option.textAlignment = box->alignment();
      // The title's own room is sized to it: what must hold it is the box.
      const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      c.room = box->rect();
      c.need = QSize(title.right() + 1, title.bottom() + 1);
    } else {
      continue;
    }
    if (c.text.isEmpty()) continue;
    c.room = shownPart(*widget, c.room);
    all.push_back(c);
  }
  return all;
}

class Captions : public testing::EditorTest {};

TEST_F(Captions, FitTheirControlsInEveryWindow) {
  std::vector<Caption> all = captions(window);
  AboutWindow about;
  about.show();
  for (const Caption& c : captions(about)) all.push_back(c);
  convert(testing::formatBoth);
  ASSERT_TRUE(edit([&](EditorWindow& editor) {
    for (const Caption& c : captions(editor)) all.push_back(c);
  }));

  std::string clipped;
  for (const Caption& c : all)
    if (!c.fits())
      clipped += QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6\n")
                     .arg(c.control, c.text)
                     .arg(c.need.width()).arg(c.need.height())
                     .arg(c.room.width()).arg(c.room.height())
                     .toStdString();
  EXPECT_EQ(clipped, "") << "face: " << face().toStdString();
  // The caption that a Latin face's digits used to cut is among them.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const Caption& c) {
    return c.control == QStringLiteral("单选框2") && c.text == QStringLiteral("32×32");
  }));
}

}  // namespace
}  // namespace morvane

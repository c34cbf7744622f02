// Icons read back by readers we did not write: Qt's own ICO reader and
// icotool (icoutils), and for the icons with alpha ImageMagick and
// GdkPixbuf too. They must see the sizes, the depth and the same pixels:
// in every saved icon those of the previews, in the reference icons those
// of each other and of the pictures, in the icons at Windows' sizes each
// other's.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "icon_test_support.h"
#include "main_window_driver.h"
#include "reader_tools.h"

namespace morvane::testing {
namespace {

// Compares every pixel; readers give alpha, which must be opaque.
void expectSamePixels(const QImage& read, const QImage& expected) {
  ASSERT_EQ(read.size(), expected.size());
  for (int y = 0; y < read.height(); ++y)
    for (int x = 0; x < read.width(); ++x) {
      const QRgb got = read.pixel(x, y);
      ASSERT_EQ(qAlpha(got), 255) << x << "," << y;
      ASSERT_EQ(qAlpha(expected.pixel(x, y)), 255) << x << "," << y;
      ASSERT_EQ(got & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

QString run(const QString& program, const QStringList& args) {
  QString out;
  return runReader(program, args, &out) ? out : QString();
}

// What `icotool -l` lists for 24-bit images of these sizes.
QString listing(const std::vector<int>& sizes) {
  QString lines;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    lines += QStringLiteral("--icon --index=%1 --width=%2 --height=%2 --bit-depth=24 --palette-size=0\n")
                 .arg(i + 1)
                 .arg(sizes[i]);
  return lines;
}

TEST(IconReaders, SeeTheSizesDepthAndPixelsOfThePreviews) {
  struct Case {
    const char* format;
    std::vector<int> sizes;
  };
  for (const Case& c : {Case{"16", {16}}, Case{"32", {32}}, Case{"16,32", {16, 32}}}) {
    SCOPED_TRACE(c.format);
    QTemporaryDir folder;
    StartedWindow w;
    w.convert(c.format, fixture("photo.jpg"), fixture("quadrants.bmp"));
    std::vector<QImage> previews;
    for (const int n : c.sizes)
      previews.push_back((n == 16 ? w.ui.图标画板1 : w.ui.图标画板2)->grab().toImage());
    const QString saved = folder.filePath("saved.ico");
    w.dialogs.fileAnswers = {saved};
    StartedWindow::click(w.ui.保存);
    ASSERT_TRUE(QFile::exists(saved));

    QImageReader reader(saved, "ico");
    ASSERT_EQ(reader.imageCount(), static_cast<int>(c.sizes.size()));
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
      const QImage image = reader.read();
      ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
      EXPECT_EQ(image.size(), QSize(c.sizes[i], c.sizes[i]));
      expectSamePixels(image, previews[i]);
    }

    EXPECT_EQ(run("icotool", {"-l", readerPath(saved)}), listing(c.sizes));

    const QString extracted = folder.filePath("extracted");
    ASSERT_TRUE(QDir().mkpath(extracted));
    run("icotool", {"-x", "-o", readerPath(extracted), readerPath(saved)});
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const QString png = QStringLiteral("%1/saved_%2_%3x%3x24.png").arg(extracted).arg(i + 1).arg(c.sizes[i]);
      const QImage image(png);
      ASSERT_FALSE(image.isNull()) << png.toStdString();
      expectSamePixels(image.convertToFormat(QImage::Format_ARGB32), previews[i]);
    }
  }
}

// The icons convert_cli_test.cpp holds morvane-convert's output to. Each
// image of quadrants.bmp has its corners red (top-left) and yellow
// (bottom-right).
TEST(IconReaders, SeeTheSamePixelsInTheReferenceIcons) {
  struct Image {
    int size;
    bool quadrants;
  };
  struct Case {
    const char* name;
    std::vector<Image> images;
  };
  const Case cases[] = {
      {"pattern.16.ico", {{16, false}}},
      {"photo.32.ico", {{32, false}}},
      {"quadrants.16,32.ico", {{16, true}, {32, true}}},
      {"quadrants+pattern.16,32.ico", {{16, true}, {32, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString icon = QString::fromStdString(referencePath(c.name));
    std::vector<int> sizes;
    for (const Image& image : c.images) sizes.push_back(image.size);
    EXPECT_EQ(run("icotool", {"-l", readerPath(icon)}), listing(sizes));

    QImageReader reader(icon, "ico");
    ASSERT_EQ(reader.imageCount(), static_cast<int>(c.images.size()));
    QTemporaryDir folder;
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      const int n = c.images[i].size;
      ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
      const QImage qt = reader.read().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(qt.size(), QSize(n, n)) << reader.errorString().toStdString();

      const QString png = folder.filePath(QStringLiteral("%1.png").arg(i + 1));
      run("icotool", {"-x", QStringLiteral("--index=%1").arg(i + 1), "-o", readerPath(png), readerPath(icon)});
      const QImage extracted(png);
      ASSERT_FALSE(extracted.isNull()) << png.toStdString();
      expectSamePixels(extracted.convertToFormat(QImage::Format_ARGB32), qt);

      if (c.images[i].quadrants) {
        EXPECT_EQ(qt.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(qt.pixel(n - 1, n - 1), qRgb(255, 255, 0));
      }
    }
  }
}

// Within `levels`: alpha everywhere, colour wherever both show some of it
// (a wholly transparent pixel has none). Qt keeps an icon's pixels
// premultiplied by alpha, which loses the colour of a faint pixel; it is
// held to what shows, colour times alpha.
enum class Colours { straight, premultiplied };

::testing::AssertionResult agree(const QImage& a, const QImage& b, Colours colours, int levels = 1) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  int seen = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const bool colourShows = qAlpha(p) > 0 && qAlpha(q) > 0;
      if (colourShows) ++seen;
      const auto shown = [&](int channel, int alpha) {
        return colours == Colours::straight ? channel : (channel * alpha + 127) / 255;
      };
      const auto off = [&](int cp, int cq) {
        return std::abs(shown(cp, qAlpha(p)) - shown(cq, qAlpha(q))) > levels;
      };
      if (std::abs(qAlpha(p) - qAlpha(q)) > levels ||
          (colourShows && (off(qRed(p), qRed(q)) || off(qGreen(p), qGreen(q)) || off(qBlue(p), qBlue(q)))))
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex << p
                                             << " and " << q;
    }
  if (seen == 0) return ::testing::AssertionFailure() << "nothing shows";
  return ::testing::AssertionSuccess();
}

QImage readIcoImage(const QString& icon, int index) {
  QImageReader reader(icon, "ico");
  if (!reader.jumpToImage(index)) return {};
  return reader.read().convertToFormat(QImage::Format_ARGB32);
}

QImage readPng(const QString& png) { return QImage(png).convertToFormat(QImage::Format_ARGB32); }

// Our own converter, a program of this build (under Wine too, where the
// readers are the Linux machine's).
void convertWith(const QStringList& args) {
  QProcess process;
  process.start(QString::fromUtf8(MORVANE_CONVERT), args);
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// A soft-edged logo, a photo and pixel art with every size Windows draws:
// Qt, icotool and ImageMagick read each image of the file alike. GdkPixbuf
// reads only the largest image of a file and cannot read a PNG image, so
// it reads each size from an icon of that size alone, in bitmaps, against
// icotool and Qt there.
TEST(IconReaders, AgreeOnTheImagesWithAlphaAtEverySize) {
  const std::vector<int> sizes = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};
  QString list;
  for (const int n : sizes) list += (list.isEmpty() ? "" : ",") + QString::number(n);
  for (const char* name : {"logo.png", "rose.jpg", "pixels.gif"}) {
    SCOPED_TRACE(name);
    QTemporaryDir folder;
    const QString picture = QString::fromStdString(std::string(MORVANE_TEST_DATA) + "/sized/" + name);
    const QString icon = folder.filePath("icon.ico");
    convertWith({"--sizes=" + list, picture, icon});

    QString listed;
    for (std::size_t i = 0; i < sizes.size(); ++i)
      listed += QStringLiteral("--icon --index=%1 --width=%2 --height=%2 --bit-depth=32 --palette-size=0\n")
                    .arg(i + 1)
                    .arg(sizes[i]);
    EXPECT_EQ(run("icotool", {"-l", readerPath(icon)}), listed);
    ASSERT_EQ(QImageReader(icon, "ico").imageCount(), static_cast<int>(sizes.size()));
    run("icotool", {"-x", "-o", readerPath(folder.path()), readerPath(icon)});

    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const int n = sizes[i];
      SCOPED_TRACE(n);
      const QImage icotool =
          readPng(QStringLiteral("%1/icon_%2_%3x%3x32.png").arg(folder.path()).arg(i + 1).arg(n));
      ASSERT_EQ(icotool.size(), QSize(n, n));
      EXPECT_TRUE(agree(icotool, readIcoImage(icon, static_cast<int>(i)), Colours::premultiplied));
      const QString magick = folder.filePath(QStringLiteral("magick_%1.png").arg(n));
      run("convert", {QStringLiteral("%1[%2]").arg(readerPath(icon)).arg(i), "PNG32:" + readerPath(magick)});
      EXPECT_TRUE(agree(icotool, readPng(magick), Colours::straight));

      const QString alone = folder.filePath(QStringLiteral("alone_%1.ico").arg(n));
      convertWith({QStringLiteral("--sizes=%1").arg(n), "--png-from=0", picture, alone});
      const QString thumbnail = folder.filePath(QStringLiteral("gdk_%1.png").arg(n));
      run("gdk-pixbuf-thumbnailer", {"-s", QString::number(n), readerPath(alone), readerPath(thumbnail)});
      const QString aloneImage = folder.filePath(QStringLiteral("alone_%1.png").arg(n));
      run("icotool", {"-x", "-o", readerPath(aloneImage), readerPath(alone)});
      EXPECT_TRUE(agree(readPng(aloneImage), readPng(thumbnail), Colours::straight));
      EXPECT_TRUE(agree(readPng(aloneImage), readIcoImage(alone, 0), Colours::premultiplied));
    }
  }
}

}  // namespace
}  // namespace morvane::testing

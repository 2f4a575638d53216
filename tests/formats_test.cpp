// The format table and everything that must agree with it: the dialogs'
// filters, zolvik-batch's --format, OUTPUT endings and help, the desktop
// entry, the metainfo and the manual pages.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <map>
#include <sstream>
#include <string>

#include "batch/Batch.h"
#include "platform/Canvas.h"
#include "platform/Codec.h"
#include "platform/PictureFormats.h"
#include "platform/PictureWriter.h"
#include "support/TestProgram.h"

namespace zolvik {
namespace {

// ZOLVIK_TEST_DATA has to be a string literal, since it is joined to the suffix at compile time.
// The path climbs two levels above the data directory, so callers pass names relative to that
// point, such as "desktop/man/zolvik.1".
QString sourceFile(const char* path) {
    return QStringLiteral(ZOLVIK_TEST_DATA "/../../") + QLatin1String(path);
}

// An ASSERT cannot be used in a function that returns a value, so a file that does not open
// records a failure and yields an empty string; the caller's checks then run against that.
QString textOf(const char* path) {
    QFile f(sourceFile(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(f.readAll());
}

// The format the content of a file names.
const PictureFormat* formatOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // The size passed on is the number of bytes really read, so a file shorter than kHeadBytes is
    // never read past its end.
    const QByteArray head = file.read(kHeadBytes);
    return formatOfContent(reinterpret_cast<const unsigned char*>(head.constData()),
                           static_cast<std::size_t>(head.size()));
}

QSet<QString> tableMimeTypes() {
    QSet<QString> types;
    for (const PictureFormat& f : pictureFormats()) types.insert(QLatin1String(f.mimeType));
    return types;
}

// A picture of each format (a new row needs its sample here).
const std::map<std::string, const char*> kSamples = {
    {"bmp", "bmp24.bmp"}, {"jpeg", "baseline.jpg"}, {"gif", "interlaced.gif"},
    {"png", "png24.png"}, {"tiff", "tiff.tif"},     {"webp", "webp.webp"},
};

TEST(FormatTable, EveryRowRecognisesAndDecodesItsSample) {
    // Declared outside the loop so that an ending used by two different rows is caught, not only a
    // repeat within one row.
    QSet<QString> endings;
    for (const PictureFormat& f : pictureFormats()) {
        SCOPED_TRACE(f.word);
        const auto sample = kSamples.find(f.word);
        ASSERT_NE(sample, kSamples.end()) << "no sample picture for this format";
        const QString path = QStringLiteral(ZOLVIK_TEST_DATA "/") + QLatin1String(sample->second);
        // Compares addresses, so the lookup must return a pointer into the table itself and not to
        // a copy of the row.
        EXPECT_EQ(formatOfFile(path), &f);
        EXPECT_TRUE(decodePicture(path).ok());
        EXPECT_TRUE(isPictureFormat(f.word));
        for (const char* e : f.endings) {
            // Unused slots of the endings array are null.
            if (!e) continue;
            EXPECT_FALSE(endings.contains(QLatin1String(e))) << e << " names two formats";
            endings.insert(QLatin1String(e));
            // Upper case shows that the lookup ignores case: "PNG" must find the same row as
            // "png".
            EXPECT_EQ(formatNamed(QString::fromLatin1(e).toUpper()), &f);
        }
    }
    // The bitmap, the format the program's own save writes, is the first row.
    ASSERT_FALSE(pictureFormats().empty());
    EXPECT_TRUE(pictureFormats()[0].writer.writes && !pictureFormats()[0].writer.encoder);
}

// Every written format round-trips: OUTPUT's ending (and --format) gives a
// file of that format, which decodes to the same size.
TEST(FormatTable, EveryWrittenFormatIsWrittenByItsEndingAndFormatWord) {
    QTemporaryDir dir;
    Canvas c;
    // The sides differ so that a file written with width and height swapped would fail the 5 x 3
    // check below.
    c.loadPicture(test::imageFromPixels(5, 3, test::makePixels(5, 3, test::xy)));
    for (const PictureFormat& f : pictureFormats()) {
        SCOPED_TRACE(f.word);
        const QString output = dir.filePath(QStringLiteral("out.") + QLatin1String(f.endings[0]));
        // A format that is only read falls back to the bitmap: out.gif is not given a GIF writer.
        if (!f.writer.writes) {
            EXPECT_TRUE(outputFormatForPath(output).isBitmap());
            continue;
        }
        ASSERT_TRUE(writePicture(c, output, outputFormatForPath(output)));
        // Judged by the content, so a file with the right ending but another format's bytes fails.
        EXPECT_EQ(formatOfFile(output), &f);
        EXPECT_EQ(decodePicture(output).image.size(), QSize(5, 3));

        // Only the first two endings are tried as words, and the second may be null, as for a
        // format with a single ending.
        for (const char* word : {f.word, f.endings[0], f.endings[1]}) {
            if (!word) continue;
            // "-" has no ending, so the format can come only from the option. Nothing but the
            // parsing runs, and no in.bmp is created.
            const batch::ParseResult r =
                batch::parseCommandLine({QStringLiteral("--format"), QLatin1String(word),
                                         QStringLiteral("in.bmp"), QStringLiteral("-")});
            EXPECT_TRUE(r.ok) << word << ": " << r.error.toStdString();
        }
    }
    // GIF is read but not written, so the option must refuse it and the message must list the
    // words it does accept.
    const batch::ParseResult gif =
        batch::parseCommandLine({QStringLiteral("--format"), QStringLiteral("gif"),
                                 QStringLiteral("in.bmp"), QStringLiteral("-")});
    EXPECT_FALSE(gif.ok);
    EXPECT_TRUE(gif.error.contains(writtenFormatWords())) << gif.error.toStdString();
}

TEST(FormatTable, DialogFiltersAndHelpComeFromIt) {
    // Every picture first, then the classic entry as the program shows it.
    EXPECT_EQ(openDialogFilter(),
              QStringLiteral("Tutte le immagini|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.png;"
                             "*.tif;*.tiff;*.webp|"
                             "(*.Bmp) (*.Jpg) (*.Gif) |*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif|"
                             "(*.Png) (*.Tif) (*.Webp) |*.png;*.tif;*.tiff;*.webp|"));
    // One entry for each written format, hence no GIF; the label shows one ending while the
    // pattern holds them all.
    EXPECT_EQ(saveDialogFilter(),
              QStringLiteral("Bitmap (*.bmp)|*.bmp;*.dib|JPEG (*.jpg)|*.jpg;*.jpeg;*.jpe;*.jfif|"
                             "PNG (*.png)|*.png|TIFF (*.tif)|*.tif;*.tiff|WebP (*.webp)|*.webp|"));
    const QString help = batch::helpText();
    for (const PictureFormat& f : pictureFormats()) {
        EXPECT_TRUE(help.contains(QLatin1String(f.label))) << f.label;
        // The bitmap row has no encoder, so its ending is not required in the help, only its
        // label.
        if (f.writer.encoder) {
            EXPECT_TRUE(help.contains(QLatin1Char('.') + QLatin1String(f.endings[0])))
                << f.endings[0];
        }
    }
    EXPECT_TRUE(help.contains(writtenFormatWords()));
}

TEST(FormatTable, DesktopEntryAndMetainfoListItsMimeTypes) {
    const QString entry = textOf("desktop/org.zolvik.Zolvik.desktop");
    // Without the multiline option ^ and $ would match only at the ends of the whole text, not
    // around the MimeType line.
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption)
            .match(entry);
    ASSERT_TRUE(line.hasMatch());
    // A closing semicolon would otherwise add an empty type to the list.
    const QStringList listed = line.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), tableMimeTypes());
    // The set comparison hides repeats: a type listed twice gives two items here but one in the
    // set, and only the count shows it.
    EXPECT_EQ(listed.size(), tableMimeTypes().size());

    const QString metainfo = textOf("desktop/org.zolvik.Zolvik.metainfo.xml");
    QSet<QString> media;
    for (auto it = QRegularExpression(QStringLiteral("<mediatype>([^<]*)</mediatype>"))
                       .globalMatch(metainfo);
         it.hasNext();)
        media.insert(it.next().captured(1));
    EXPECT_EQ(media, tableMimeTypes());
}

TEST(FormatTable, ManualPagesNameEveryFormat) {
    for (const char* page : {"desktop/man/zolvik.1", "desktop/man/zolvik-batch.1"}) {
        const QString text = textOf(page);
        // The word boundaries keep a label from being found inside a longer word. Labels enter the
        // pattern unescaped, so they must hold no special regular expression characters.
        for (const PictureFormat& f : pictureFormats())
            EXPECT_TRUE(text.contains(
                QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(f.label)))))
                << page << ": " << f.label;
    }
    // zolvik-batch's page names every encoded ending of OUTPUT and every
    // word of --format.
    const QString batchPage = textOf("desktop/man/zolvik-batch.1");
    // Manual page source writes each hyphen as \-, and the literal doubles the backslashes. The
    // first occurrence counts, so the option's own description must come before other mentions.
    const qsizetype option = batchPage.indexOf(QStringLiteral("\\-\\-format"));
    ASSERT_GE(option, 0);
    // Cut at the next .TP, which starts the following tagged paragraph, so that words elsewhere on
    // the page cannot satisfy the check.
    const QString formatOption = batchPage.mid(option, batchPage.indexOf(".TP", option) - option);
    for (const PictureFormat& f : pictureFormats()) {
        if (!f.writer.writes) continue;
        const QString e = QLatin1String(f.endings[0]);
        if (f.writer.encoder) {
            // The dot must follow white space or start the text: " .png" counts, but a file name
            // such as "out.png" does not.
            EXPECT_TRUE(
                batchPage.contains(QRegularExpression(QStringLiteral("(\\s|^)\\.%1\\b").arg(e))))
                << "ending ." << f.endings[0];
        }
        // Outside the encoder condition because the bitmap, though written without one, is also a
        // word of the option.
        EXPECT_TRUE(formatOption.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(e))))
            << "--format " << f.endings[0];
    }
}

}  // namespace
}  // namespace zolvik

// The plate compared pixel for pixel with reference images kept beside this test,
// for a table of project lists, period values and canvas sizes (the screen's
// 1020x635, the report picture's 300x300 and smaller cuts). Any change to the
// drawing that moves a single pixel shows up here.
//
// The references are made by this same test: run it with
//   QUILLON_WRITE_PLATE_REFERENCES=<source>/tests/plate/reference test_plate
//       --gtest_filter='PlateReference*'
// and it writes the images instead of comparing. Only do that when a change of the
// picture is intended.
#include "plate_reference_cases.h"

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using plate_test::ReferenceCase;

const char* const kWriteVariable = "QUILLON_WRITE_PLATE_REFERENCES";

QString referenceDir()
{
    return QStringLiteral(QUILLON_SOURCE_DIR "/tests/plate/reference");
}

// The label font is fixed to one installed family so that the reference pixels do
// not depend on which default font the machine picks.
QFont referenceFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    return font;
}

class PlateReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(PlateReference, DrawingMatchesTheReferenceImage)
{
    const ReferenceCase& c = GetParam();
    const QFont font = referenceFont();
    if (QFontInfo(font).family() != font.family())
        GTEST_SKIP() << "the reference font " << font.family().toStdString() << " is not installed";

    const QImage drawn = plate_test::renderReferenceCase(c, font);
    const QString name = QString::fromUtf8(c.name) + QStringLiteral(".png");

    const QByteArray writeDir = qgetenv(kWriteVariable);
    if (!writeDir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(writeDir));
        ASSERT_TRUE(drawn.save(QString::fromLocal8Bit(writeDir) + QLatin1Char('/') + name));
        return;
    }

    QImage reference(referenceDir() + QLatin1Char('/') + name);
    ASSERT_FALSE(reference.isNull()) << "missing reference " << name.toStdString();
    reference = reference.convertToFormat(drawn.format());
    ASSERT_EQ(reference.size(), drawn.size());

    int differing = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if ((drawn.pixel(x, y) & 0xFFFFFF) != (reference.pixel(x, y) & 0xFFFFFF)) {
                if (differing++ == 0)
                    first = QPoint(x, y);
            }
        }
    }
    if (differing != 0) {
        const QString actual = QStringLiteral(QUILLON_BINARY_DIR "/plate_reference_actual_") + name;
        drawn.save(actual);
        ADD_FAILURE() << differing << " pixels differ from " << name.toStdString() << ", the first at ("
                      << first.x() << ", " << first.y() << "); the drawing is in " << actual.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlateReference, ::testing::ValuesIn(plate_test::referenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

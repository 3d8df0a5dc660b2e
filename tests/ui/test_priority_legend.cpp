// The priority legend beside the header: its swatches show the strips' colours.
#include "test_startup_support.h"

#include "plate/pinned_colors.h"

#include <QFrame>

using startup_testing::StartupTest;

TEST_F(StartupTest, LegendSwatchesShowTheStripColoursOfTheirPriority)
{
    MainWindow& window = startAndShow();
    struct Case { const char* name; Role<QFrame> swatch; QRgb expected; };
    const Case cases[] = {
        {"High", role::highSwatch, plate_test::kColors.high},
        {"Medium", role::mediumSwatch, plate_test::kColors.medium},
        {"Low", role::lowSwatch, plate_test::kColors.low},
    };
    for (const Case& c : cases) {
        QFrame* swatch = findByRole(window, c.swatch);
        EXPECT_TRUE(swatch->autoFillBackground()) << c.name;
        EXPECT_EQ(swatch->palette().color(QPalette::Window).rgb() & 0xFFFFFF, c.expected) << c.name;
        // As painted: the middle of the swatch, inside its frame.
        const QImage painted = swatch->grab().toImage();
        EXPECT_EQ(painted.pixel(painted.width() / 2, painted.height() / 2) & 0xFFFFFF, c.expected) << c.name;
    }
}

#include "plate/plate.h"

#include "plate/plate_canvas.h"
#include "plate/plate_colors.h"
#include "plate/plate_geometry.h"
#include "text/number_format.h"

#include <QPainter>

namespace {

// The drawing changes pen, brush and font freely; the caller's painter gets its own
// settings back afterwards.
class PainterStateGuard {
public:
    explicit PainterStateGuard(QPainter& p) : m_p(p) { m_p.save(); }
    ~PainterStateGuard() { m_p.restore(); }
    PainterStateGuard(const PainterStateGuard&) = delete;
    PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
    QPainter& m_p;
};

QRect backgroundRect(const QPainter& painter, QSize canvasSize)
{
    if (painter.hasClipping())
        return painter.clipBoundingRect().toAlignedRect();
    return QRect(QPoint(0, 0), canvasSize);
}

QString stripLabel(const Project& project)
{
    return project.title + QStringLiteral(" (") + formatOneDecimalOptional(project.hours) + QStringLiteral(" hrs)");
}

} // namespace

namespace plate {

PlateGeometry drawPlate(QPainter& painter, QSize canvasSize, const PlateInput& input, bool fillBackground)
{
    PlateGeometry geometry = computePlate(canvasSize, input.projects, input.figures);
    drawPlate(painter, geometry, input, fillBackground);
    return geometry;
}

void drawPlate(QPainter& painter, const PlateGeometry& g, const PlateInput& input, bool fillBackground)
{
    const QSize canvasSize = g.canvas;
    PainterStateGuard guard(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);

    if (fillBackground)
        painter.fillRect(backgroundRect(painter, canvasSize), QColor(kCream));

    QFont font = painter.font();
    font.setPointSize(kFontPointSize);
    font.setBold(true);
    font.setStrikeOut(false);
    painter.setFont(font);

    PlateCanvas canvas(painter, canvasSize);
    if (input.projects) {
        const ProjectList& projects = *input.projects;
        for (std::size_t i = 0; i < projects.size() && i < g.strips.size(); ++i) {
            const Project& project = projects[i];
            const StripGeometry& strip = g.strips[i];
            const bool hovered = isHovered(input.hovered, i);
            canvas.rectangle(g.areaLeft, g.areaTop + strip.stripTop, g.areaLeft + g.areaSize,
                             g.areaTop + strip.stripBottom, QColor(stripColor(project.priority)),
                             QColor(kSilver), hovered ? kHoveredPenWidth : kStripPenWidth);
            if (!strip.labelled)
                continue;
            const QString text = stripLabel(project);
            const int height = canvas.textHeight();
            const int width = canvas.textWidth(text);
            const LabelPosition at = labelPosition(g, strip, width, height);
            canvas.writeText(at.left, at.top, text, QColor(kBlack));
            // The black copy is the shadow: below left normally, above right under the pointer.
            if (hovered)
                canvas.writeText(at.left - 1, at.top + 1, text, QColor(kWhite));
            else
                canvas.writeText(at.left + 1, at.top - 1, text, QColor(kWhite));
        }
    }

    canvas.roundedFrame(g.plateLeft, g.plateTop, g.plateLeft + kPlateSide, g.plateTop + kPlateSide,
                        kFrameCornerEllipse, QColor(g.overCapacity ? kRed : kGreen), kFramePenWidth);

    // The label's colour follows the booked hours, not the free percentage: any hours
    // give the red label, even inside a green frame.
    const QString periodText = input.periodText + QStringLiteral(" hours");
    if (!g.hoursBooked) {
        canvas.writeText(g.plateLeft + kPeriodLabelDx, g.plateTop + kPeriodLabelDy, periodText, QColor(kGreen));
    } else {
        canvas.writeText(g.plateLeft + kPeriodLabelDx, g.plateTop + kPeriodLabelDy, periodText, QColor(kSilver));
        canvas.writeText(g.plateLeft + kPeriodLabelRedDx, g.plateTop + kPeriodLabelDy, periodText, QColor(kRed));
    }
}

} // namespace plate

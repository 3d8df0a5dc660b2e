#include "plate/plate.h"

#include "plate/plate_canvas.h"
#include "plate/plate_colors.h"
#include "plate/plate_geometry.h"
#include "text/number_format.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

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

QString stripLabel(const plate::ProjectTitles* titles, const Project& project)
{
    return (titles ? titles->titleOf(project) : QString()) + QStringLiteral(" (") + formatOneDecimalOptional(project.hours) +
        QStringLiteral(" hrs)");
}

} // namespace

namespace plate {

namespace {

// The strips in list order, each label right after its strip. Every strip has its
// rectangle in the geometry, but only what can reach the canvas is painted: past a
// few dozen projects the block overflows the canvas by far, and the strips and
// labels outside it would cost as much as the visible ones while showing nothing.
// A label is measured once, and only when its rows reach the canvas.
void drawStrips(PlateCanvas& canvas, const PlateGeometry& g, const PlateInput& input)
{
    const ProjectList& projects = *input.projects;
    const int textHeight = canvas.textHeight();
    const std::size_t count = std::min(projects.size(), g.strips.size());
    for (std::size_t i = 0; i < count; ++i) {
        const StripGeometry& strip = g.strips[i];
        const std::int64_t top = g.areaTop + strip.stripTop;
        const std::int64_t bottom = g.areaTop + strip.stripBottom;
        const bool stripVisible = canvas.reachesRows(std::min(top, bottom), std::max(top, bottom));
        if (!stripVisible && !strip.labelled)
            continue;
        const Project& project = projects[i];
        const bool isUnderPointer = isHovered(input.hovered, i);
        if (stripVisible) {
            canvas.rectangle(g.areaLeft, top, g.areaLeft + g.areaSize, bottom, QColor(stripColor(project.priority)),
                             QColor(kSilver), isUnderPointer ? kHoveredPenWidth : kStripPenWidth);
        }
        if (!strip.labelled)
            continue;
        // The two copies lie one row above and below the label's own row at most.
        const std::int64_t labelTop = labelPosition(g, strip, 0, textHeight).top;
        if (!canvas.reachesRows(labelTop - 1, labelTop + 1 + textHeight))
            continue;
        const QString text = stripLabel(input.titles, project);
        const int width = canvas.textWidth(text);
        const LabelPosition at = labelPosition(g, strip, width, textHeight);
        canvas.writeText(at.left, at.top, text, width, QColor(kBlack));
        // The black copy is the shadow: below left normally, above right under the pointer.
        if (isUnderPointer)
            canvas.writeText(at.left - 1, at.top + 1, text, width, QColor(kWhite));
        else
            canvas.writeText(at.left + 1, at.top - 1, text, width, QColor(kWhite));
    }
}

} // namespace

PlateGeometry drawPlate(QPainter& painter, QSize canvasSize, const PlateInput& input, bool fillBackground)
{
    PlateGeometry g = computePlate(canvasSize, input.projects, input.figures);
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
    if (input.projects)
        drawStrips(canvas, g, input);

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
    return g;
}

} // namespace plate

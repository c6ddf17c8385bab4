#include "Tools/LevelTool/PromptPlacement.h"

#include "Tools/LevelTool/ContentSource.h"

#include <cmath>

namespace prompt_placement
{
using content_source::Block;
using content_source::Component;
using content_source::ComponentOf;
using content_source::Number;
using content_source::ReadSource;

namespace
{
// A child's centre relative to its parent's centre: its anchor point (anchors equal, as the panel's buttons have
// them) plus its anchored position, moved from its pivot to its middle.
float CentreOnAxis(const TextBlock* child, size_t axis, float parentSize)
{
    const float anchor = Component(child, "anchorMin", axis, 0.5f);
    const float pivot = Component(child, "pivot", axis, 0.5f);
    const float size = Component(child, "sizeDelta", axis, 100.0f);
    return (anchor - 0.5f) * parentSize + Component(child, "anchoredPosition", axis, 0.0f) + (0.5f - pivot) * size;
}
} // namespace

bool ReadRatingPanelContent(const std::string& contentFolder, RatingPanelContent& out, std::string& error)
{
    ObjectText parameters, panel, startup;
    if (!ReadSource(contentFolder, "Settings/GeneralParameters.asset", parameters, error) ||
        !ReadSource(contentFolder, "Prefabs/RatingPanel.prefab", panel, error) || !ReadSource(contentFolder, "Scenes/Startup.scene", startup, error))
        return false;
    const TextBlock* general = Block(parameters, "generalParameters");
    const TextBlock* rating = Block(panel, "rating");
    const TextBlock* later = Block(panel, "ratingLater");
    const TextBlock* scaler = ComponentOf(startup, "windowCanvas", "VelmoEngine.UI.CanvasScaler");
    if (general == nullptr || FieldValue(general, "promptStartLevel") == nullptr || rating == nullptr || later == nullptr || scaler == nullptr)
    {
        error = contentFolder + ": the general parameters have no promptStartLevel, the rating panel no \"Later\" button, or the "
                                "start-up scene's window canvas no scaler";
        return false;
    }
    out.promptStartLevel = int(Number(general, "promptStartLevel", 0));
    out.laterX = CentreOnAxis(later, 0, Component(rating, "sizeDelta", 0, 100.0f)) + CentreOnAxis(rating, 0, 0.0f);
    out.laterY = CentreOnAxis(later, 1, Component(rating, "sizeDelta", 1, 100.0f)) + CentreOnAxis(rating, 1, 0.0f);
    out.referenceWidth = Component(scaler, "m_ReferenceResolution", 0, 800.0f);
    out.referenceHeight = Component(scaler, "m_ReferenceResolution", 1, 600.0f);
    out.widthHeightBlend = Number(scaler, "m_WidthHeightBlend", 0.0f);
    return true;
}

int PromptedLevel(const RatingPanelContent& content, int first, int last)
{
    // The win of level L makes the highest level won L + 1; on a home that was never prompted the panel opens after
    // the win that reaches the start level, and a range that starts later was played on a home that was.
    const int level = content.promptStartLevel - 1;
    return level >= first && level <= last ? level : -1;
}

solving_script::ViewPoint LaterPoint(const RatingPanelContent& content, const solving_script::Screen& screen)
{
    // Scale with the screen size: the logarithmic blend of the width and height ratios, in pixels per canvas unit.
    const double widthRatio = double(screen.PixelWidth()) / double(content.referenceWidth);
    const double heightRatio = double(screen.PixelHeight()) / double(content.referenceHeight);
    const double blend = double(content.widthHeightBlend);
    const double pixelsPerUnit = std::exp2((1.0 - blend) * std::log2(widthRatio) + blend * std::log2(heightRatio));
    const double pointsPerUnit = pixelsPerUnit / screen.scale;
    return {float(screen.widthPoints / 2.0 + double(content.laterX) * pointsPerUnit),
            float(screen.heightPoints / 2.0 - double(content.laterY) * pointsPerUnit)};
}
} // namespace prompt_placement

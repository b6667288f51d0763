/*
 * Stands in for an ad network with a clock of its own: start-up and loads become notices with a
 * due time, and Update posts them once the summed unscaled time reaches it. A banner can be drawn
 * from the moment its notice goes out, and an interstitial is on screen while showing_ is
 * non-zero. Update settles that state; Draw only reads it, apart from the text textures it caches.
 * The layout is worked out afresh from the current screen on each use, so presses and drawing
 * agree on where the close button is.
 */
#include "engine/ads/SimulatedAdBackend.h"

#include "engine/core/Screen.h"
#include "engine/input/InputCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine::ads {
namespace {

// Summed frame times drift by a few ulps; a delay that is due to the frame must not slip to the next.
constexpr double kTimeEpsilon = 1.0e-6;

// Left and top edges count as inside, right and bottom do not: x = 10 with width 5 takes 10 up to
// but not including 15, and an empty rectangle holds no point.
bool Inside(const PixelRect& rect, Vec2 topLeftPoint) {
    return topLeftPoint.x >= static_cast<float>(rect.x) && topLeftPoint.x < static_cast<float>(rect.x + rect.width) &&
           topLeftPoint.y >= static_cast<float>(rect.y) && topLeftPoint.y < static_cast<float>(rect.y + rect.height);
}

// Rounds the edges rather than the size, so rectangles that touch still touch after scaling. At
// 1.5, the pixels 0..1 and 1..2 become 0..2 and 2..3, with neither gap nor overlap.
PixelRect Scaled(const PixelRect& rect, float sx, float sy) {
    const int x0 = static_cast<int>(std::lround(static_cast<float>(rect.x) * sx));
    const int y0 = static_cast<int>(std::lround(static_cast<float>(rect.y) * sy));
    const int x1 = static_cast<int>(std::lround(static_cast<float>(rect.x + rect.width) * sx));
    const int y1 = static_cast<int>(std::lround(static_cast<float>(rect.y + rect.height) * sy));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SimulatedAdBackend::SimulatedAdBackend() = default;
SimulatedAdBackend::~SimulatedAdBackend() = default;

void SimulatedAdBackend::Schedule(float delay, AdNotice notice) {
    scheduled_.push_back({time_ + static_cast<double>(delay), std::move(notice)});
}

void SimulatedAdBackend::Initialize() {
    AdNotice notice;
    notice.kind = AdNotice::Kind::Initialized;
    notice.ready = true;
    notice.text = kStatusText;
    Schedule(kInitializeSeconds, std::move(notice));
}

void SimulatedAdBackend::LoadInterstitial(AdId ad, const std::string& /*unitId*/) {
    AdNotice notice;
    notice.kind = AdNotice::Kind::InterstitialLoaded;
    notice.ad = ad;
    Schedule(kLoadSeconds, std::move(notice));
}

// The ad counts as shown at once and its countdown starts from the current time_; Opened is posted
// without the delay that loads have.
void SimulatedAdBackend::ShowInterstitial(AdId ad) {
    showing_ = ad;
    shownAt_ = time_;
    AdNotice notice;
    notice.kind = AdNotice::Kind::Opened;
    notice.ad = ad;
    Post(std::move(notice));
}

// Takes the ad off the screen without a Closed notice and drops its pending ones, so a load still
// under way is not reported for a destroyed ad.
void SimulatedAdBackend::DestroyInterstitial(AdId ad) {
    if (showing_ == ad) showing_ = 0;
    std::erase_if(scheduled_, [ad](const Scheduled& entry) { return entry.notice.ad == ad; });
}

// A repeated load hides the strip until the new load is due, but leaves the visible flag alone, so
// a banner hidden before or during loading stays hidden.
void SimulatedAdBackend::LoadBanner(AdId ad, const std::string& /*unitId*/, const PixelRect& rect) {
    Banner& banner = banners_[ad];
    banner.rect = rect;
    banner.loaded = false;
    AdNotice notice;
    notice.kind = AdNotice::Kind::BannerLoaded;
    notice.ad = ad;
    Schedule(kLoadSeconds, std::move(notice));
}

void SimulatedAdBackend::MoveBanner(AdId ad, const PixelRect& rect) {
    if (auto found = banners_.find(ad); found != banners_.end()) found->second.rect = rect;
}

void SimulatedAdBackend::SetBannerVisible(AdId ad, bool visible) { banners_[ad].visible = visible; }

void SimulatedAdBackend::DestroyBanner(AdId ad) {
    banners_.erase(ad);
    std::erase_if(scheduled_, [ad](const Scheduled& entry) { return entry.notice.ad == ad; });
}

// The id goes into the notice before showing_ is cleared, as the notice must still name the ad
// that closed.
void SimulatedAdBackend::Close() {
    AdNotice notice;
    notice.kind = AdNotice::Kind::Closed;
    notice.ad = showing_;
    showing_ = 0;
    Post(std::move(notice));
}

bool SimulatedAdBackend::ClosePressed(const InputCapture& input) const {
    const PixelRect button = CloseButtonRect();
    // Input positions count from the bottom edge, the button from the top: on a screen 720 high, y
    // = 700 becomes 20.
    const auto toTopLeft = [](Vec2 p) { return Vec2{p.x, static_cast<float>(Screen::height()) - p.y}; };
    if (input.MouseButtonDown(0) && Inside(button, toTopLeft(input.pointer()))) return true;
    for (const Touch& touch : input.touches()) {
        // Only a touch that begins on the button counts; a finger already down that slides onto it
        // does not close the ad.
        if (touch.phase == TouchPhase::Began && Inside(button, toTopLeft(touch.position))) return true;
    }
    return false;
}

void SimulatedAdBackend::Update(float unscaledDeltaTime, const InputCapture& input) {
    time_ += static_cast<double>(unscaledDeltaTime);
    // Due notices go out in the order they were asked for.
    std::vector<Scheduled> due;
    std::vector<Scheduled> later;
    // Splitting in one pass keeps the request order within both lists, even when a long frame
    // makes notices with different due times ready together.
    for (Scheduled& entry : scheduled_) {
        (entry.due <= time_ + kTimeEpsilon ? due : later).push_back(std::move(entry));
    }
    scheduled_ = std::move(later);
    for (Scheduled& entry : due) {
        if (entry.notice.kind == AdNotice::Kind::BannerLoaded) {
            // The banner becomes drawable in the same step that posts its notice, so it is never
            // drawn as loaded ahead of it.
            if (auto found = banners_.find(entry.notice.ad); found != banners_.end()) found->second.loaded = true;
        }
        Post(std::move(entry.notice));
    }
    if (showing_ == 0) return;
    if (ClosePressed(input) || time_ - shownAt_ >= static_cast<double>(kAutoCloseSeconds) - kTimeEpsilon) Close();
}

int SimulatedAdBackend::SecondsLeft() const {
    if (showing_ == 0) return 0;
    const double left = static_cast<double>(kAutoCloseSeconds) - (time_ - shownAt_);
    // Rounds up, so the count reads 5 when the ad opens, still 5 after half a second and 4 after
    // one. The epsilon keeps a remainder a hair above 4 from showing as 5.
    return std::max(0, static_cast<int>(std::ceil(left - kTimeEpsilon)));
}

PixelRect SimulatedAdBackend::GameArea() const {
    const int screenWidth = Screen::width();
    const int screenHeight = Screen::height();
    const Camera* camera = Camera::main();
    if (!camera) return {0, 0, screenWidth, screenHeight};
    const Rect viewport = camera->pixelRect();
    const int x0 = static_cast<int>(std::lround(viewport.x));
    const int x1 = static_cast<int>(std::lround(viewport.x + viewport.width));
    // The viewport counts from the bottom edge, our pixels from the top.
    const int top = screenHeight - static_cast<int>(std::lround(viewport.y + viewport.height));
    // With a screen 720 high and a viewport at y = 100, 500 high, top is 120 and bottom 620. The
    // height comes from the two rounded edges, not from rounding it separately.
    const int bottom = screenHeight - static_cast<int>(std::lround(viewport.y));
    return {x0, top, x1 - x0, bottom - top};
}

detail::InterstitialLayout SimulatedAdBackend::Layout() const {
    return detail::InterstitialLayout::For(Screen::width(), Screen::height(), GameArea());
}

PixelRect SimulatedAdBackend::CloseButtonRect() const { return Layout().closeButton; }

std::vector<PixelRect> SimulatedAdBackend::VisibleBanners() const {
    std::vector<PixelRect> rects;
    for (const auto& [id, banner] : banners_) {
        if (banner.loaded && banner.visible) rects.push_back(banner.rect);
    }
    return rects;
}

void SimulatedAdBackend::Draw(Renderer& renderer) {
    // Cached textures belong to the renderer that made them, so a different renderer starts with
    // an empty cache.
    if (textRenderer_ != &renderer) {
        texts_.clear();
        textRenderer_ = &renderer;
    }
    const PixelSize output = renderer.outputSize();
    // Must come before the scales below, which divide by the screen's size.
    if (Screen::width() <= 0 || Screen::height() <= 0) return;
    // Ads are placed in screen pixels; the target may be larger (a high-density window).
    const float sx = static_cast<float>(output.width) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(output.height) / static_cast<float>(Screen::height());
    // Straight over the banners, in the order VisibleBanners lists them, so a frame needs no list.
    for (const auto& [id, banner] : banners_) {
        if (!banner.loaded || !banner.visible) continue;
        const PixelRect strip = Scaled(banner.rect, sx, sy);
        renderer.FillRect(strip, kBannerColor);
        // The edge line is a 24th of the strip's height: 4 pixels for a strip of 100, and at least
        // 1 for a strip under 24, where the division gives 0.
        renderer.FillRect({strip.x, strip.y, strip.width, std::max(1, strip.height / 24)}, kBannerEdgeColor);
        DrawText(renderer, label(), std::max(8, strip.height / 2), strip, kTextColor);
    }
    // Drawn last so that the dimming and the card cover the banners.
    if (showing_ != 0) DrawInterstitial(renderer, sx, sy);
}

void SimulatedAdBackend::DrawInterstitial(Renderer& renderer, float sx, float sy) {
    const detail::InterstitialLayout layout = Layout();
    renderer.FillRect(Scaled(layout.screen, sx, sy), kDimColor);
    renderer.FillRect(Scaled(layout.card, sx, sy), kCardColor);
    DrawText(renderer, label(), static_cast<int>(std::lround(static_cast<float>(layout.titleSize) * sy)),
             Scaled(layout.titleBox, sx, sy), kTextColor);
    DrawText(renderer, std::to_string(SecondsLeft()),
             static_cast<int>(std::lround(static_cast<float>(layout.countdownSize) * sy)),
             Scaled(layout.countdownBox, sx, sy), kCloseColor);

    // The close button: a dark square with a white cross of two bars.
    const PixelRect button = Scaled(layout.closeButton, sx, sy);
    renderer.FillRect(button, kCloseColor);
    const Vec2 c{static_cast<float>(button.x) + static_cast<float>(button.width) * 0.5f,
                 static_cast<float>(button.y) + static_cast<float>(button.height) * 0.5f};
    const float arm = static_cast<float>(button.width) * 0.3f;
    const float half = std::max(1.0f, static_cast<float>(button.width) * 0.06f);
    for (const float turn : {1.0f, -1.0f}) {
        // A bar along (1, turn) / sqrt 2, `half` thick on each side.
        const Vec2 along{arm * 0.70710678f, arm * turn * 0.70710678f};
        // Perpendicular to `along` for either turn. Carrying `turn` here as well keeps the corners
        // of both bars going round in the same direction.
        const Vec2 across{-half * turn * 0.70710678f, half * 0.70710678f};
        const Vec2 corners[4] = {{c.x - along.x - across.x, c.y - along.y - across.y},
                                 {c.x + along.x - across.x, c.y + along.y - across.y},
                                 {c.x + along.x + across.x, c.y + along.y + across.y},
                                 {c.x - along.x + across.x, c.y - along.y + across.y}};
        renderer.DrawQuad(nullptr, corners, Color::White());
    }
}

// Looks the texture up by text and size, and rasterises only on a miss, so a countdown figure is
// made once and reused on later frames. A changed label has a new key and shows on the next draw.
// An empty result is cached too, so a missing font is not tried again each frame.
void SimulatedAdBackend::DrawText(Renderer& renderer, const std::string& text, int pixelSize, const PixelRect& box,
                                  Color color) {
    auto key = std::make_pair(text, pixelSize);
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        TextRequest request;
        request.text = text;
        request.pixelSize = std::max(1, pixelSize);
        request.bold = true;
        found = texts_.emplace(std::move(key), renderer.RasterizeText(request)).first;
    }
    const Texture* texture = found->second.get();
    if (!texture) return;  // no font: the card still shows
    const float boxWidth = static_cast<float>(std::max(1, box.width));
    const float boxHeight = static_cast<float>(std::max(1, box.height));
    // Shrinks by the tighter side and never enlarges: a 200 by 50 texture in a 100 by 40 box gets
    // min(1, 0.5, 0.8) = 0.5 and is drawn 100 by 25.
    const float shrink = std::min({1.0f, boxWidth / static_cast<float>(std::max(1, texture->width())),
                                   boxHeight / static_cast<float>(std::max(1, texture->height()))});
    const float w = static_cast<float>(texture->width()) * shrink;
    const float h = static_cast<float>(texture->height()) * shrink;
    // The corner is rounded to a whole pixel, so centring does not put unshrunk text between
    // pixels and blur it.
    const float x0 = std::round(static_cast<float>(box.x) + (boxWidth - w) * 0.5f);
    const float y0 = std::round(static_cast<float>(box.y) + (boxHeight - h) * 0.5f);
    const Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    renderer.DrawQuad(texture, corners, color);
}

}  // namespace engine::ads

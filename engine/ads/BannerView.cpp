/*
 * Turns a banner's requests into calls on the ad service, keyed by the id the service gave it at
 * creation. The handle keeps its own place and visibility, so both can be set before the first
 * load and are used when LoadAd runs. Requests reach the service only while the token is live;
 * once the service is gone or its backend was replaced, they change local state at most. Destroy
 * is final: later requests do nothing.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/AdService.h"
#include "engine/core/Screen.h"

namespace engine::ads {
namespace {

PixelRect PlaceAt(AdPosition position, AdSize size) {
    const int w = size.width();
    const int h = size.height();
    const int screenWidth = Screen::width();
    const int screenHeight = Screen::height();
    // Integer division: a banner 320 wide on a screen 1080 wide starts at x = 380. One 80 pixels
    // wider than the screen starts at -40 and overhangs both sides.
    const int centreX = (screenWidth - w) / 2;
    switch (position) {
        case AdPosition::Top: return {centreX, 0, w, h};
        case AdPosition::Bottom: return {centreX, screenHeight - h, w, h};
        case AdPosition::TopLeft: return {0, 0, w, h};
        case AdPosition::TopRight: return {screenWidth - w, 0, w, h};
        case AdPosition::BottomLeft: return {0, screenHeight - h, w, h};
        case AdPosition::BottomRight: return {screenWidth - w, screenHeight - h, w, h};
        case AdPosition::Center: return {centreX, (screenHeight - h) / 2, w, h};
    }
    return {0, screenHeight - h, w, h};
}

}  // namespace

BannerView::BannerView(std::string unitId, PixelRect rect) : unitId_(std::move(unitId)), rect_(rect) {}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position) {
    return Register(std::shared_ptr<BannerView>(new BannerView(unitId, PlaceAt(position, size))));
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, int x, int y) {
    return Register(std::shared_ptr<BannerView>(new BannerView(unitId, {x, y, size.width(), size.height()})));
}

std::shared_ptr<BannerView> BannerView::Register(std::shared_ptr<BannerView> banner) {
    AdService& service = AdService::Current();
    banner->service_ = &service;
    banner->token_ = service.token();
    // Needs the finished shared_ptr, because the service keeps a weak handle made from it; the
    // constructor could not do this.
    banner->id_ = service.RegisterBanner(banner);
    return banner;
}

BannerView::~BannerView() {
    if (AdService* service = Service(); service && !destroyed_) service->Release(id_);
}

// The raw pointer is handed out only while the token lives, since it may dangle afterwards.
AdService* BannerView::Service() const { return token_.expired() ? nullptr : service_; }

void BannerView::Place(AdSize size, int x, int y) {
    const PixelRect rect{x, y, size.width(), size.height()};
    if (destroyed_ || rect == rect_) return;
    rect_ = rect;
    if (AdService* service = Service()) service->MoveBanner(id_, rect_);
}

void BannerView::Place(AdSize size, AdPosition position) {
    const PixelRect rect = PlaceAt(position, size);
    Place(size, rect.x, rect.y);
}

void BannerView::LoadAd(const AdRequest& /*request*/) {
    if (AdService* service = Service(); service && !destroyed_) service->LoadBanner(id_, unitId_, rect_);
}

void BannerView::Show() {
    if (destroyed_ || visible_) return;
    visible_ = true;
    if (AdService* service = Service()) service->SetBannerVisible(id_, true);
}

void BannerView::Hide() {
    if (destroyed_ || !visible_) return;
    visible_ = false;
    if (AdService* service = Service()) service->SetBannerVisible(id_, false);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    loaded_ = false;
    // Erases the service's record, so notices still queued for this id find nothing and raise no
    // event.
    if (AdService* service = Service()) service->DestroyBanner(id_);
}

}  // namespace engine::ads

// Texts of the message popup.
#pragma once

// Holds the popup texts as compile-time constants, so they can be read without an object. Each
// contains a \n that splits it into lines, which an edited text should keep.
class PopupMessagesKey {
  public:
    static constexpr const char* CommingSoon = "Thank you for playing our game!\nComing Soon!!!";
    static constexpr const char* HaveNotVideoAds =
        "Can't load ads at the moment.\nPlease try again later!";
    static constexpr const char* NotConnectInternet =
        "You have not internet connection.\nPlease turn on the internet to try again!";
    static constexpr const char* SomthingWentWrong = "Something went wrong!\nPlease try later!";
    static constexpr const char* BuyRemoveAdsSuccess =
        "Congratulation!!!\nRemove Ads purchased success!";
};

/*
 * Holds a profile's name, country and picture names, read through getters and replaced together by
 * UpdateInfo(). That call leaves isMain alone, so editing a profile cannot change whether it is
 * the main one.
 */
#pragma once
#include <string>

#include "Scripts/DataAssets/DataAsset.h"

// One player profile; the player's own, and the leaderboard's.
class PlayerInfoSO : public DataAsset {
public:
    bool isMain = false;
    std::string avatarSprite;
    std::string countrySprite;
    std::string playerName = "Brenzik";
    std::string countryName;

    bool IsMain() const { return isMain; }
    const std::string& AvatarSprite() const { return avatarSprite; }
    const std::string& CountrySprite() const { return countrySprite; }
    const std::string& PlayerName() const { return playerName; }
    const std::string& CountryName() const { return countryName; }

    // In memory only; nothing here is saved.
    void UpdateInfo(std::string avatar, std::string country, std::string player, std::string countryNm) {
        // The strings arrive by value and are moved in, which saves a second copy.
        avatarSprite = std::move(avatar);
        countrySprite = std::move(country);
        playerName = std::move(player);
        countryName = std::move(countryNm);
    }
};

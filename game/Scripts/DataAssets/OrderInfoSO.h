/*
 * Holds the picture name, display name, price and rating of an item.
 */
#pragma once
#include <string>

#include "Scripts/DataAssets/DataAsset.h"

// One orderable item.
class OrderInfoSO : public DataAsset {
public:
    std::string itemSprite;
    std::string itemName;
    int itemPrice = 0;
    int itemRating = 0;
};

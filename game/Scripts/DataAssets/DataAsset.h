#pragma once
// Designer data records, loaded from content and shared by reference for the whole run.
// Pictures are referred to by name.
#include <string>

class DataAsset {
public:
    virtual ~DataAsset() = default;
    std::string name;  // the asset's own name in content
};

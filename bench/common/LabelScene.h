#pragma once

// Scene text for the label benchmarks: a camera, the store's key manager, one canvas holding `labels`
// localized labels (a Text filled by a LanguageText, two languages) and, optionally, `birds` birds from
// the game's bird template, placed far below the field so that they fly for the whole run.

#include <string>

namespace benchsupport {

inline std::string LabelScene(int labels, int birds) {
    std::string scene = R"({"objects": [
        {"name": "Keys", "components": [
            {"type": "EncryptionKeyManager", "encryptionKey": "bench-key-0123456789abcdefghijkl"}]},
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)";
    for (int i = 0; i < labels; ++i) {
        const std::string id = "l" + std::to_string(i);
        const int column = i % 4;
        const int row = (i / 4) % 50;
        if (i > 0) scene += ",";
        scene += R"({"id": ")" + id + R"(", "name": "Label", "components": [
            {"type": "RectTransform", "anchoredPosition": [)" +
                 std::to_string(-390 + 260 * column) + ", " + std::to_string(900 - 36 * row) + R"(],
             "sizeDelta": [250, 36]},
            {"type": "Text", "text": "", "fontSize": 28},
            {"type": "LanguageText", "targetText": {"ref": ")" +
                 id + R"(", "component": "Text"}, "languageList": ["とじる", "Close"]}]})";
    }
    scene += "]}";
    for (int i = 0; i < birds; ++i) {
        scene += R"(, {"prefab": "Prefabs/Bird", "transform": {"position": [)" + std::to_string(-3 + i % 7) +
                 R"(, -100000, 0]}})";
    }
    return scene + "]}";
}

}  // namespace benchsupport

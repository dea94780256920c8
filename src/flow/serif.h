// Dialogue text: turns one labelled section of the scene's dialogue sheet ("CSV/" + scene
// name in myresources) into a queue of rich-text entries. A section runs from the row whose
// first cell begins with the label to the next row beginning with an end marker ("終了",
// "ステージクリア", "バッドエンド"), both included. Columns: 0 label or command, 6 text,
// 7 colour, 9 size; colour and size carry over from row to row.
#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"

class Serif : public engine::Component {
public:
    std::deque<std::string> dialogueLines;
    std::deque<int> nowposLines;  // the sheet row of each entry
    std::vector<std::vector<std::string>> res;
    int cntRow = 0;
    int endrowPos = 0;
    std::string color;
    std::string size;

    engine::Event<> MakeCompleteHandler;

    void Make(const std::string& str);

private:
    void Init();
    // (start, end): the label row and one past the end-marker row; (x, 0) when there is none.
    std::pair<int, int> section(const std::string& str) const;
};

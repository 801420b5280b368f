// The browser program's entry: the page passes "--deal N" when its address
// asks for deal N; then the game runs as the device's start-up code ran it.
// When its loop ends, the page is told so.
#include <cstring>
#include <string>

#include "assist/deal_request.h"
#include "host/web/web_page.h"
#include "platform/system.h"

namespace {

int32_t shownDeal = -1;

void ShowDealOnTable() {
    const int32_t deal = assist::DealOnTable();
    if (deal < 0 || deal == shownDeal) return;
    shownDeal = deal;
    web::ShowDealNumber(deal);
}

// Only --deal is known; the page builds the arguments, so anything else is a fault of its own.
void ReadArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--deal") != 0 || i + 1 >= argc) {
            web::SetStatusText("(unknown start-up argument ignored)");
            continue;
        }
        const std::string text = argv[++i];
        const std::optional<int32_t> deal = assist::ParseDealNumber(text);
        if (deal.has_value())
            assist::RequestFirstDeal(*deal);
        else
            web::SetStatusText(
                ("No deal \"" + text.substr(0, 12) + "\": deals are numbered 0 to 64999. A fresh deal follows.").c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    ReadArguments(argc, argv);
    web::OnBetweenSteps(ShowDealOnTable);
    static WCHAR commandLine[1] = {0};
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOW);
    web::GameEnded(code);
    return code;
}

#pragma once
// The openers of the import and export dialogs behind the "+" menu's Import and Export submenus
// (mainwin/MainExchange.cpp): each shows its dialog modally and returns once it is unloaded. Tests
// put fakes in them.

#include <functional>

namespace tf {

inline std::function<void()> OpenImpPal, OpenExpPal;
// The real dialogs, at start-up and after a reset.
void DefaultExchangeOpeners();

} // namespace tf

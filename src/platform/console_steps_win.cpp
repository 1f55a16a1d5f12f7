#include <algorithm>
#include <cctype>

#include "platform/console_steps.h"

namespace morvane {

namespace {

// The numbers of a sequence's parameters: "12;5" gives {12, 5}, "" gives {}, an empty one 0.
std::vector<int> parameters(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  numbers.push_back(0);
  for (const char c : text) {
    if (c == ';')
      numbers.push_back(0);
    else
      numbers.back() = numbers.back() * 10 + (c - '0');
  }
  return numbers;
}

}  // namespace

std::vector<ConsoleStep> consoleSteps(std::string_view bytes) {
  std::vector<ConsoleStep> steps;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != '\x1b') {
      const std::size_t end = std::min(bytes.find('\x1b', at), bytes.size());
      steps.push_back({ConsoleStep::Kind::text, std::string(bytes.substr(at, end - at))});
      at = end;
      continue;
    }
    // ESC '[', the parameters (digits and ';'), the final letter.
    std::size_t end = at + 1;
    if (end < bytes.size() && bytes[end] == '[') ++end;
    const std::size_t first = end;
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) ++end;
    if (end == bytes.size()) break;
    const std::vector<int> numbers = parameters(bytes.substr(first, end - first));
    const auto number = [&](std::size_t i) { return i < numbers.size() && numbers[i] > 0 ? numbers[i] : 1; };
    if (bytes[end] == 'H')
      steps.push_back({ConsoleStep::Kind::cursor, "", number(0) - 1, number(1) - 1});
    else if (bytes[end] == 'J' && !numbers.empty() && numbers[0] == 2)
      steps.push_back({ConsoleStep::Kind::clearWindow, ""});
    at = end + 1;
  }
  return steps;
}

}  // namespace morvane

// GameLog: the game's own logging facade over the engine log's three levels.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/NumberFormat.h"

namespace Game {

class GameLog {
public:
    // Writes the text form of `message` at information level: numbers in decimal, floats in the
    // general format (up to seven significant digits), bools as "True"/"False".
    template <class T>
    static void Log(const T& message) {
        Info(TextOf(message));
    }
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    template <class T>
    static std::string TextOf(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_floating_point_v<T>) {
            return Platform::NumberFormat::General(double(value));
        } else if constexpr (std::is_arithmetic_v<T>) {
            return std::to_string(value);
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            std::ostringstream out;
            out << value;
            return out.str();
        }
    }

private:
    static void Info(std::string_view text);
};

}  // namespace Game

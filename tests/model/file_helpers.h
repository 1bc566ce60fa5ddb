#pragma once

#include "model/fba_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// File and console helpers shared by the SBML tests.

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct Console_result {
    int result;
    std::string output;
};

inline Console_result load_captured(FBA_model& model, const std::string& path) {
    testing::internal::CaptureStdout();
    const int result = model.load(path);
    return {result, testing::internal::GetCapturedStdout()};
}

inline Console_result save_captured(FBA_model& model, const std::string& path) {
    testing::internal::CaptureStdout();
    const int result = model.save_sbml(path);
    return {result, testing::internal::GetCapturedStdout()};
}

inline int load_quietly(FBA_model& model, const std::string& path) {
    return load_captured(model, path).result;
}

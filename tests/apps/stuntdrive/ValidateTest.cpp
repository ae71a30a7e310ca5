/*
 * Runs the built stuntdrive program with --validate through the shell and judges it by its exit
 * code and its output. Validate sends both output streams to files in a temporary folder, and
 * Slurp reads them back. The test tries the shipped content first, then a small folder with
 * planted faults, looking for each message on stderr and the totals on stdout.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

std::string Slurp(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

// `args` enters the shell command as it is, so an empty string names no folder. Each call
// overwrites out.txt and err.txt.
int Validate(const std::string& args, const TestSupport::TempDir& out) {
    std::string cmd = std::string(SD_STUNTDRIVE_EXE) + " --validate " + args + " >" +
                      (out / "out.txt") + " 2>" + (out / "err.txt");
    return WEXITSTATUS(std::system(cmd.c_str()));
}

// The shipped content passes; a folder with broken files (a model among them) fails and lists
// every broken file.
TEST(ProgramValidate, ChecksEverySceneAndPrefab) {
    TestSupport::TempDir out;
    EXPECT_EQ(Validate("", out), 0) << Slurp(out / "err.txt");

    TestSupport::TempDir content;
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "prefabs/Props");
    std::ofstream(content / "scenes/Good.json")
        << R"({"objects": [{"prefab": "prefabs/Props/Cone.json", "name": "Cone"}]})";
    std::ofstream(content / "scenes/Bad.json")
        << R"({"objects": [{"name": "Sun", "components": [{"type": "Light", "fields": {"type": "Laser"}}]}]})";
    std::ofstream(content / "prefabs/Props/Cone.json")
        << R"({"root": {"name": "Cone", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cone"}}]}})";
    // A model a scene names that is no model at all.
    std::filesystem::create_directories(content / "models");
    // The text starts with the magic bytes of a binary glTF, so a look at those alone would not
    // turn it down.
    std::ofstream(content / "models/Kart.glb") << "glTF but not really";
    std::ofstream(content / "scenes/Track.json")
        << R"({"objects": [{"prefab": "models/Kart.glb", "name": "Kart"}]})";
    std::ofstream(content / "scenes/index.json")
        << R"({"scenes": [{"name": "Good", "buildIndex": 0}, {"name": "Gone", "buildIndex": 1}]})";

    EXPECT_EQ(Validate(content.Path(), out), 1);
    std::string err = Slurp(out / "err.txt");
    EXPECT_NE(err.find("scenes/index.json: scene \"Gone\": no file \"scenes/Gone.json\""),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("scenes/Bad.json: object \"Sun\": Light.type: unknown value \"Laser\" of "
                       "enum LightType (Directional, Point, Spot)"),
              std::string::npos)
        << err;
    // The broken prefab is reported for itself and for the scene that uses it.
    EXPECT_NE(
        err.find("prefabs/Props/Cone.json: object \"Cone\": MeshRenderer.mesh: Mesh \"Cone\""),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("scenes/Track.json: prefab \"models/Kart.glb\": models/Kart.glb: not a "
                       "glTF binary file"),
              std::string::npos)
        << err;
    // The five: the missing Gone, Bad's light, Cone.json, Good.json through that prefab, and
    // Track's model. The index is not counted as a scene. Only this total shows that the prefab's
    // fault comes up twice, as find stops at the first match.
    EXPECT_NE(Slurp(out / "out.txt").find("3 scenes, 1 prefabs, 5 errors"), std::string::npos)
        << Slurp(out / "out.txt");
}

}  // namespace

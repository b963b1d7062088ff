// Inputs that once broke the loader (from fuzzing) and hostile inputs made by hand: each
// must load or fail with one-line problems, never crash or fail internally.

#include "platform/core/scene.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/loader_test.hpp"

namespace engine::loadertest {
namespace {

TEST_F(LoaderTest, FuzzRegressionsLoadOrFailCleanly) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureDir() / "fuzz_regressions"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::unique_ptr<Scene> scene = Build(ReadFile(file));
        for (const LoadProblem& p : problems) {
            EXPECT_EQ(p.ToString().find('\n'), std::string::npos);
            EXPECT_NE(p.message.rfind("internal error", 0), 0u) << p.ToString();
        }
        EXPECT_EQ(scene == nullptr, !problems.empty());
        if (!scene) continue;
        engine.ReplaceScene(std::move(scene));
        for (GameObject* root : std::vector<GameObject*>(engine.scene().rootObjects())) Instantiate(*root);
        engine.Frame(0.02f);
    }
}

}  // namespace
}  // namespace engine::loadertest

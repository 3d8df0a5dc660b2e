// What a packager and a parent project see: the project configures with testing
// off when GoogleTest, Google Benchmark and Qt Test are not there, and it configures
// and builds as a subfolder of another CMake project, with Ninja and with Makefiles.
#include "install_fixture.h"
#include "common/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using install_testing::runCommand;

namespace {

// Each test configures in folders of its own temporary folder.
using PackagingTest = install_testing::InstallTest;

const QString sourceDir = QStringLiteral(QUILLON_SOURCE_DIR);

install_testing::CommandResult configure(const QString& source, const QString& build, const QStringList& options)
{
    QStringList arguments = {"-S", source, "-B", build, "-G", QStringLiteral(QUILLON_CMAKE_GENERATOR),
                             "-DCMAKE_CXX_COMPILER=" QUILLON_CXX_COMPILER};
    arguments += options;
    return runCommand(QStringLiteral(QUILLON_CMAKE_COMMAND), arguments);
}

// As if the test and benchmark libraries were not installed (pkg-config finds the
// benchmarks' comparison library).
const QStringList withoutTestLibraries = {
    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
    "-DCMAKE_DISABLE_FIND_PACKAGE_Qt5Test=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Qt5UiTools=ON",
    "-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON"};

} // namespace

TEST_F(PackagingTest, ConfiguresWithTestingOffWithoutTheTestLibraries)
{
    const QString build = pathBelowRoot("packager");
    const auto off = configure(sourceDir, build, QStringList{"-DBUILD_TESTING=OFF"} + withoutTestLibraries);
    ASSERT_EQ(off.exitCode, 0) << off.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(build + "/src/ui"));
    EXPECT_FALSE(QFileInfo::exists(build + "/tests"));
    EXPECT_FALSE(QFileInfo::exists(build + "/bench"));

    // With testing on, a missing GoogleTest stops the configure, so the one above
    // really went without it.
    const auto on = configure(sourceDir, pathBelowRoot("tester"),
                              {"-DBUILD_TESTING=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"});
    EXPECT_NE(on.exitCode, 0);
    EXPECT_TRUE(on.output.contains("GTest")) << on.output.toStdString();
}

TEST_F(PackagingTest, BuildsAsASubfolderOfAnotherProject)
{
    const QString parent = pathBelowRoot("parent");
    ASSERT_TRUE(QDir().mkpath(parent));
    ASSERT_TRUE(testing_support::writeFileBytes(
        parent + "/CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.25)\n"
        "project(Parent LANGUAGES CXX)\n"
        "add_subdirectory(\"" + sourceDir.toUtf8() + "\" quillon)\n"));
    const QString build = pathBelowRoot("parent-build");
    const auto configured = configure(parent, build, {});
    ASSERT_EQ(configured.exitCode, 0) << configured.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(build + "/quillon/src/ui"));
    // A parent project does not get Quillon's tests unless it asks for them.
    EXPECT_FALSE(QFileInfo::exists(build + "/quillon/tests"));

    // A library whose sources include by project paths compiles there.
    const auto built = runCommand(QStringLiteral(QUILLON_CMAKE_COMMAND), {"--build", build, "--target", "quillon_text"});
    EXPECT_EQ(built.exitCode, 0) << built.output.toStdString();

    const auto withTests = configure(parent, build, {"-DQUILLON_BUILD_TESTING=ON"});
    ASSERT_EQ(withTests.exitCode, 0) << withTests.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(build + "/quillon/tests"));
}

// Ninja (the default of most IDEs) and Makefiles both build the project: every
// generated file has one rule. A Ninja manifest with two rules for one output
// refuses to build any target at all, so building one small library shows it.
TEST_F(PackagingTest, BuildsWithNinjaAndWithMakefiles)
{
    const struct {
        const char* generator;
        const char* tool;
    } generators[] = {{"Ninja", "ninja"}, {"Unix Makefiles", "make"}};
    for (const auto& g : generators) {
        SCOPED_TRACE(g.generator);
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(g.tool)).isEmpty())
            << g.tool << " is missing; scripts/install_deps.sh installs it";
        const QString build = pathBelowRoot(QString::fromLatin1(g.tool));
        const auto configured = runCommand(QStringLiteral(QUILLON_CMAKE_COMMAND),
                                           {"-S", sourceDir, "-B", build, "-G", QString::fromLatin1(g.generator),
                                            "-DCMAKE_CXX_COMPILER=" QUILLON_CXX_COMPILER, "-DBUILD_TESTING=ON"});
        ASSERT_EQ(configured.exitCode, 0) << configured.output.toStdString();
        const auto built = runCommand(QStringLiteral(QUILLON_CMAKE_COMMAND), {"--build", build, "--target", "quillon_text"});
        EXPECT_EQ(built.exitCode, 0) << built.output.toStdString();
    }
}

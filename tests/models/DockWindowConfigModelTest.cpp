#include "models/DockWindowConfigModel.h"
#include "models/JsonWriter.h"

#include <gtest/gtest.h>

TEST(DockWindowConfigModel, UsesTheStoredLayoutOnlyForAWholeVersionOfAtLeastZero)
{
    const struct
    {
        const char* version;
        bool usable;
    } cases[] = {
        {"\"0\"", true},   {"\" 0 \"", true},  {"\"+1\"", true}, {"\"\\t12\\n\"", true},    {"\"-0\"", true},
        {"\"-1\"", false}, {"\"1.5\"", false}, {"\"x\"", false}, {"\"\"", false},           {"\"1 2\"", false},
        {"\"+\"", false},  {"null", false},    {nullptr, false}, {"\"2147483648\"", false},
    };
    for (const auto& c : cases) {
        const QString version = c.version ? QStringLiteral("\"Version\": %1, ").arg(QLatin1StringView(c.version))
                                          : QString(QLatin1StringView(""));
        const auto model = DockWindowConfigModel::FromJson(
            QStringLiteral("{%1\"Layout\": {\"$type\": \"RootDock\", \"Id\": \"Root\"}}").arg(version));
        ASSERT_TRUE(model) << (c.version ? c.version : "missing");
        EXPECT_EQ(model->HasUsableLayout(), c.usable) << (c.version ? c.version : "missing");
    }
    EXPECT_EQ(DockWindowConfigModel::ParseVersion(QStringLiteral("2147483647")), 2147483647);
    EXPECT_EQ(DockWindowConfigModel::ParseVersion(QStringLiteral("-2147483648")), -2147483647 - 1);
}

TEST(DockWindowConfigModel, KeepsTheLayoutAsTheValueTheFactoryWrote)
{
    const auto model = DockWindowConfigModel::FromJson(QStringLiteral(
        R"({"Version": "0", "Layout": {"$type": "RootDock", "Proportion": 0.25, "VisibleDockables": [{"Id": "MainSP"}]}})"));
    ASSERT_TRUE(model && model->Layout);
    EXPECT_TRUE(model->HasUsableLayout());
    JsonWriter writer;
    writer.Value(*model->Layout);
    EXPECT_EQ(writer.TakeText(), "{\n  \"$type\": \"RootDock\",\n  \"Proportion\": 0.25,\n  \"VisibleDockables\": [\n"
                                 "    {\n      \"Id\": \"MainSP\"\n    }\n  ]\n}");
}

TEST(DockWindowConfigModel, AnythingElseGivesNoLayout)
{
    for (const QString& text :
         {QString(), QStringLiteral(""), QStringLiteral("null"), QStringLiteral("not json"),
          QStringLiteral("{\"Version\": 0, \"Layout\": {}}"), QStringLiteral("{\"Version\": \"0\", \"Layout\": []}"),
          QStringLiteral("{\"Version\": \"0\", \"Layout\": \"{}\"}"), QStringLiteral("[]")}) {
        const auto model = DockWindowConfigModel::FromJson(text);
        EXPECT_FALSE(model && model->HasUsableLayout()) << text.toStdString();
    }
    for (const QString& text :
         {QStringLiteral("{\"Version\": \"0\"}"), QStringLiteral("{\"Version\": \"0\", \"Layout\": null}")}) {
        const auto model = DockWindowConfigModel::FromJson(text);
        ASSERT_TRUE(model) << text.toStdString();
        EXPECT_FALSE(model->HasUsableLayout()) << text.toStdString();
    }
}

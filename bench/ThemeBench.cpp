// The cost of the theme: generating the application style sheet from its template, applying it to an
// application that shows a window of 200 styled widgets, and creating and polishing a window of 200 styled widgets
// under it (style sheets can make polishing slow, so a regression shows here first).
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Styles/ApplicationStyleSheet.h"
#include "Styles/Theme.h"
#include "Themes/ThemeRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, double> figures;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void GenerateSheet(benchmark::State& state)
{
    const QString templateText = ApplicationStyleSheet::Template();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QString sheet = ApplicationStyleSheet::Generate(templateText, ThemeRegistry::Instance());
        total += Milliseconds(start);
        benchmark::DoNotOptimize(sheet);
    }
    figures["theme_sheet_generate"] = total / static_cast<double>(state.iterations());
}

// 200 widgets of the kinds the views use most, a quarter of them carrying style classes.
std::unique_ptr<QWidget> StyledWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    for (int i = 0; i < 200; ++i) {
        QWidget* widget = nullptr;
        switch (i % 8) {
        case 0:
        case 1:
            widget = new QPushButton(QStringLiteral("Button %1").arg(i));
            break;
        case 2:
            widget = new QLineEdit(QStringLiteral("Field %1").arg(i));
            break;
        case 3: {
            auto* combo = new QComboBox();
            combo->addItems({QStringLiteral("AM"), QStringLiteral("NFM")});
            widget = combo;
            break;
        }
        case 4:
        case 5:
            widget = new QLabel(QStringLiteral("Label %1").arg(i));
            break;
        case 6:
            widget = new QFrame();
            StyleClass::Add(*widget, StyleClass::SessionControl_FilterParamsPopup);
            break;
        default:
            widget = new StackPanel();
            StyleClass::Add(*widget, StyleClass::SessionControl_FilterParamsPopup);
            break;
        }
        grid->addWidget(widget, i / 10, i % 10);
    }
    return window;
}

// Applied over a shown window of 200 styled widgets, which every application of a sheet polishes again.
void ApplySheet(benchmark::State& state)
{
    const QString sheet = ApplicationStyleSheet::Generate();
    std::unique_ptr<QWidget> window = StyledWindow();
    window->show();
    QApplication::processEvents();
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        qApp->setStyleSheet(QString());
        QApplication::processEvents();
        state.ResumeTiming();
        const auto start = Clock::now();
        qApp->setStyleSheet(sheet);
        QApplication::processEvents();
        total += Milliseconds(start);
    }
    figures["theme_sheet_apply_over_200_widgets"] = total / static_cast<double>(state.iterations());
}

// The same window under the palette alone shows what the sheet adds.
void PolishWindow(benchmark::State& state, bool withSheet, const std::string& name)
{
    qApp->setStyleSheet(withSheet ? ApplicationStyleSheet::Generate() : QString());
    double total = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<QWidget> window = StyledWindow();
        window->show();
        QApplication::processEvents();
        total += Milliseconds(start);
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    figures[name] = total / static_cast<double>(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::Apply(application);
    benchmark::RegisterBenchmark("Theme/GenerateSheet", GenerateSheet)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Theme/ApplySheet", ApplySheet)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Theme/PolishWindow200", PolishWindow, true, "theme_window_200_widgets")
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("Theme/PolishWindow200WithoutSheet", PolishWindow, false,
                                 "theme_window_200_widgets_without_sheet")
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, value] : figures)
        std::printf("%s: %.3f ms\n", name.c_str(), value);
    return 0;
}

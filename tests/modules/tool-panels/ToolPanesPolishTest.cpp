#include "modules/tool-panels/AuxSpectrumView.h"
#include "modules/tool-panels/AuxSpectrumViewModel.h"
#include "modules/tool-panels/DiversityView.h"
#include "modules/tool-panels/DiversityViewModel.h"

#include "ToolPanelsTestSupport.h"
#include "support/Repolishes.h"

#include <QWidget>
#include <functional>
#include <string>

namespace {

// The widgets polished again while a pane is made inside a window, shown over a stopped source and then
// started, joined by commas.
std::string RepolishedWhileBuilt(FakeRadioDeviceController& source,
                                 const std::function<QWidget*(QWidget* window)>& make)
{
    Themed();
    return RepolishedWhileShown(make, [&source] { source.SetStarted(true); });
}

} // namespace

// Each widget of a pane is made in its place, so the style sheet polishes it once.
TEST_F(ToolPanes, EachWidgetOfAPaneIsPolishedOnce)
{
    AuxSpectrumViewModel aux;
    aux.SetModuleController(&modules);
    EXPECT_EQ(RepolishedWhileBuilt(primary, [&aux](QWidget* window) { return new AuxSpectrumView(&aux, window); }), "");
    primary.SetStarted(false);
    DiversityViewModel diversity;
    diversity.SetModuleController(&modules);
    EXPECT_EQ(
        RepolishedWhileBuilt(primary, [&diversity](QWidget* window) { return new DiversityView(&diversity, window); }),
        "");
}

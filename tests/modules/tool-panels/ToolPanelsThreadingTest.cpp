/*
 * Streams spectrum rows into the display router from a second thread while the test's own thread
 * builds panes, switches the selected source and tears the panes down again. EngineRows plays the
 * engine and feeds two fake sources, and each pass of the test makes a window of views, some on
 * lasting view models and some on models made for that pass. The passes vary whether a view or its
 * model goes first. What is tested is mainly that this runs without a crash or a hang; the one
 * stated expectation is that rows did arrive.
 */
#include "modules/tool-panels/AudioSpectrumView.h"
#include "modules/tool-panels/AuxSpectrumView.h"
#include "modules/tool-panels/MpxSpectrumView.h"

#include "ToolPanelsTestSupport.h"
#include "support/TestEvents.h"

#include <atomic>
#include <chrono>
#include <thread>

using TestEvents::Pump;

namespace {

// Rows of both sources at 60 a second per display, from an engine thread of their own, until stopped.
class EngineRows
{
public:
    // The thread keeps references to the router and the sources, so these must outlive this
    // object.
    EngineRows(IDisplayRouterController& router, std::initializer_list<IRadioDeviceController*> sources)
        : _thread([this, &router, list = std::vector<IRadioDeviceController*>(sources)] {
              const IDisplayRouterController::Bins aux(1024, 90), wide(600, 60);
              auto next = std::chrono::steady_clock::now();
              while (!_stop) {
                  for (IRadioDeviceController* source : list) {
                      router.AuxSpectrumBinsReady(source, aux);
                      router.AudioSpectrumBinsReady(source, wide);
                      router.MpxSpectrumBinsReady(source, wide);
                  }
                  ++_rounds;
                  // The next time is counted from the last planned one and not from now, so a late
                  // round is made up for and the rate stays at 60 a second.
                  next += std::chrono::microseconds(16667);
                  std::this_thread::sleep_until(next);
              }
          })
    {}
    ~EngineRows()
    {
        _stop = true;
        _thread.join();
    }
    int Rounds() const { return _rounds; }

private:
    std::atomic<bool> _stop = false;
    std::atomic<int> _rounds = 0;
    // Declared last, so the two atomics are initialised before the thread starts reading them.
    std::thread _thread;
};

using PanesWhileRowsStream = ToolPanes;

} // namespace

TEST_F(PanesWhileRowsStream, ClosingPanesAndSwitchingSourcesIsClean)
{
    Themed();
    FakeRadioDeviceController secondary(DeviceIdentifier::Secondary);
    router.RegisterSource(secondary.DisplayName(), &secondary);
    for (FakeRadioDeviceController* source : {&primary, &secondary}) {
        source->SetStarted(true);
        source->SetSupportsAuxDisplayFft(true);
        source->SetSupportsMpxFft(true);
        source->SetDemodulator(ITessaroBackend::Demodulator::WFM);
        source->SetDemodSampleRate(250000);
    }

    // Panes that stay while their views come and go, and panes that go with their views.
    AuxSpectrumViewModel aux;
    AudioSpectrumViewModel audio;
    MpxSpectrumViewModel mpx;
    aux.SetModuleController(&modules);
    audio.SetModuleController(&modules);
    mpx.SetModuleController(&modules);

    std::atomic<int> delivered = 0;
    aux.OnAuxFftAvailable.Subscribe([&delivered](const AuxSpectrumViewModel::Bins&) { ++delivered; });
    // Declared after the sources, the view models and the counter, so it is destroyed first and
    // its thread has ended before they go.
    const EngineRows rows(router, {&primary, &secondary});
    int round = 0;
    // Runs on until both are reached: 12 passes and 30 rounds of rows, which take about half a
    // second.
    while (round < 12 || rows.Rounds() < 30) {
        auto window = std::make_unique<QWidget>();
        // The window owns the views made here and deletes them with itself.
        new AuxSpectrumView(&aux, window.get());
        new AudioSpectrumView(&audio, window.get());
        new MpxSpectrumView(&mpx, window.get());
        auto ownAux = std::make_unique<AuxSpectrumViewModel>();
        auto ownMpx = std::make_unique<MpxSpectrumViewModel>();
        ownAux->SetModuleController(&modules);
        ownMpx->SetModuleController(&modules);
        auto* ownAuxView = new AuxSpectrumView(ownAux.get(), window.get());
        new MpxSpectrumView(ownMpx.get(), window.get());
        window->resize(900, 500);
        window->show();
        Pump(40);
        // Odd passes select the secondary source, even ones the primary.
        router.SelectSource(++round % 2 ? secondary.DisplayName() : primary.DisplayName());
        Pump(20);
        if (round % 3 == 0) {
            // A view model that goes before its view: the view must not reach it.
            ownAux.reset();
            Pump(10);
            // By now the view's old model is gone, so detaching must not touch it.
            ownAuxView->SetDataContext(nullptr);
        }
        window.reset(); // the views go first, while rows keep coming
        ownMpx.reset();
    }
    EXPECT_GT(delivered.load(), 0);
}

#include "processor/VrakProcessor.h"

void VrakProcessor::updateEngineSettings()
{
    // The flag is cleared before any value is read: a change that lands while this update runs
    // raises it again and is applied by the next block instead of being lost.
    parametersChanged.exchange (false);

    // 1. Sub Clean: the crossover pair.
    const auto index = (int) multiBandParameters.multiBandFreq->get();

    if (index != engine.bandIndex)
    {
        if (const auto frequency = VrakEngine::crossoverFrequencyForIndex (index); frequency > 0.0f)
            engine.setCrossoverFrequency (frequency);

        engine.bandIndex = index;
    }
}

#pragma once

class ITessaroBackend;

// The engine interface of the process, installed once at start-up and read by everyone else.
// Instance before Initialise is null; a second Initialise replaces the interface.
class ITessaroBackendSingleton
{
public:
    static void Initialise(ITessaroBackend* backend);
    static ITessaroBackend* Instance();
};

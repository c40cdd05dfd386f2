#pragma once

class CScanMngr;
class CPaperMngr;
class CFavoriteMngr;

// How the main window makes the managers that live as long as its dialog. One table that
// a test may point elsewhere, the way help goes through one pointer, so the window's
// answer to a manager that cannot be made can be seen; it starts as the managers' create.
struct MainFrameManagerFactories
{
    CScanMngr* (*createScan)();
    CPaperMngr* (*createPaper)();
    CFavoriteMngr* (*createFavorites)();
};

MainFrameManagerFactories& ManagerFactories();

/*
 * Builds one wizard's eight controllers from the factory and wires their change callbacks, so that
 * a source change reaches the destination, the item map, the column map and the preview. It
 * registers every controller in the mapper, and gives each one its options from the session's
 * models and its part of the UI package. The save/load agent shares the session and the mapper.
 * The public commands only forward to the agent, the mapper, the execute controller or the
 * destination controller.
 */
#include "ui/wizards/UConvertSessionViewConfiguration.h"

#include "engine/UConvertSession.h"
#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UConvertSessionSaveLoadAgent.h"
#include "ui/wizards/UConvertUIPackage.h"
#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

// Members are built in header order: the session, the controllers, the mapper, then the agent. The
// lambdas capture this and run only when a controller fires OnChange, by which time every member
// exists.
TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(
    const TWizardObjectFactory& factory, TConvertSession& session, TConvertUIPackage& package)
    : m_session(session), m_sourceSet(factory.NewSourceSetController()),
      m_destSet(factory.NewDestSetController()), m_itemMap(factory.NewItemMapController()),
      m_fieldMap(factory.NewFieldMapController()), m_preview(factory.NewPreviewController()),
      m_rowsSelect(factory.NewRowsSelectController()), m_execute(factory.NewExecuteController()),
      m_misc(factory.NewMiscController()) {
    // A change of the source reaches everything that follows it; a change of
    // the destination the item map and the column map; a change of the column
    // map the preview.
    m_sourceSet->OnChange = [this] {
        // The destination is told first, since its suggested name may change, then the item map,
        // the column map and the preview.
        m_destSet->SourceChanged();
        m_itemMap->SourceChanged();
        m_fieldMap->SourceChanged();
        m_preview->SourceChanged();
    };
    m_destSet->OnChange = [this] {
        m_itemMap->DestChanged();
        m_fieldMap->DestChanged();
    };
    // Only the preview follows the column map. A destination change reaches the preview through
    // none of these callbacks.
    m_fieldMap->OnChange = [this] { m_preview->MapChanged(); };

    // This list fixes the mapper's order, so load, save and validate go from the source first to
    // the misc controller last.
    for (TDataConvertController* controller :
         {static_cast<TDataConvertController*>(m_sourceSet.get()),
          static_cast<TDataConvertController*>(m_destSet.get()),
          static_cast<TDataConvertController*>(m_itemMap.get()),
          static_cast<TDataConvertController*>(m_fieldMap.get()),
          static_cast<TDataConvertController*>(m_preview.get()), m_rowsSelect.get(),
          static_cast<TDataConvertController*>(m_execute.get()), m_misc.get()}) {
        m_mapper.Add(controller);
    }

    TSessionModels& models = session.Models();
    // The agent is built without a manager, so it uses the application's session manager.
    m_agent = std::make_unique<TConvertSessionSaveLoadAgent>(session, m_mapper);
    m_sourceSet->SetOptions(&models.SourceSet());
    // The destination is given the source's options so that it can follow them.
    m_destSet->SetSourceSetOptions(&models.SourceSet());
    m_destSet->SetOptions(&models.DestSet());
    m_itemMap->SetOptions(&models.ItemMap());
    // The column map and the preview take both sets and work on their current items, rather than
    // taking a single options object.
    m_fieldMap->SetSetOptions(&models.SourceSet(), &models.DestSet());
    m_preview->SetSetOptions(&models.SourceSet(), &models.DestSet());
    m_rowsSelect->SetOptions(&models.RowsSelect());
    m_execute->SetSession(&session);
    m_misc->SetOptions(&models.Misc());

    m_sourceSet->SetUIPackage(&package.SourceArea());
    m_destSet->SetUIPackage(&package.DestArea());
    m_itemMap->SetUIPackage(&package.ItemMap());
    m_fieldMap->SetUIPackage(&package.FieldMap());
    m_preview->SetUIPackage(&package.Preview());
    m_rowsSelect->SetUIPackage(&package.RowsSelect());
    m_execute->SetUIPackage(&package.Execute());
    m_misc->SetUIPackage(&package.Misc());
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

void TConvertSessionViewConfiguration::SaveAll() {
    m_mapper.SaveAll();
}

// The same order as the agent's Load: the file into the session, then the session into every
// controller.
void TConvertSessionViewConfiguration::LoadSession(const QString& fileName) {
    m_session.LoadFromFile(fileName);
    m_mapper.LoadAll();
}

void TConvertSessionViewConfiguration::Run() {
    m_execute->Run();
}

void TConvertSessionViewConfiguration::Stop() {
    m_execute->Stop();
}

// Validates before copying the values, through the agent.
bool TConvertSessionViewConfiguration::Save() {
    return m_agent->Save();
}

bool TConvertSessionViewConfiguration::CloseQuery() {
    return m_agent->SaveIfChanged();
}

void TConvertSessionViewConfiguration::View() {
    m_destSet->View();
}

} // namespace tarnwick

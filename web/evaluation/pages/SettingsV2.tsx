import { TitledPage } from '../../app/components/PageFrame';

export function SettingsV2() {
  return <TitledPage title="Paramètres" />;
}

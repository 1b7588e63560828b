import { TitledPage } from '../../app/components/PageFrame';

export function MatieresV2() {
  return <TitledPage title="Matières" />;
}

import { TitledPage } from '../../app/components/PageFrame';

export function FinancesV2() {
  return <TitledPage title="Finances" />;
}
